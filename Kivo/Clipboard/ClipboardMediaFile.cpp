#include "Kivo/Clipboard/ClipboardMediaFile.h"

#include "Platform/UTType.h"

#include <filesystem>

namespace kivo::ClipboardMediaFile {

bool isMediaPath(std::string_view path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // "archive" and ".bashrc" have no extension.
    if (extension.size() < 2) return false;
    const auto type = UTType::fromFilenameExtension(std::string_view(extension).substr(1));
    return type && (type->conforms(UTType::image) || type->conforms(UTType::pdf) || type->conforms(UTType::movie) ||
                    type->conforms(UTType::audio));
}

} // namespace kivo::ClipboardMediaFile
