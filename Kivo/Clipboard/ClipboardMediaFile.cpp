#include "Kivo/Clipboard/ClipboardMediaFile.h"

#include "Platform/UTType.h"


namespace kivo::ClipboardMediaFile {

std::string_view extension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // "archive" and ".bashrc" have no extension.
    if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
    return name.substr(dot + 1);
}

bool isMediaExtension(std::string_view extension) {
    if (extension.empty()) return false;
    const auto type = UTType::fromFilenameExtension(extension);
    return type && (type->conforms(UTType::image) || type->conforms(UTType::pdf) || type->conforms(UTType::movie) ||
                    type->conforms(UTType::audio));
}

bool isMediaPath(std::string_view path) { return isMediaExtension(extension(path)); }

} // namespace kivo::ClipboardMediaFile
