#include "Kivo/Clipboard/ClipboardMediaFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kivo::ClipboardMediaFile {

bool isMediaPath(std::string_view path) {
    static constexpr std::array<std::string_view, 30> media{
        "png", "jpg", "jpeg", "gif",  "tif", "tiff", "bmp", "heic", "heif", "webp", "ico",  "svg", "pdf", "mp3", "m4a",
        "aac", "wav", "aif",  "aiff", "flac", "ogg", "opus", "mp4", "m4v", "mov",  "avi", "mkv", "webm", "mpg", "mpeg"};
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // "archive" and ".bashrc" have no extension.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(media.begin(), media.end(), extension) != media.end();
}

} // namespace kivo::ClipboardMediaFile
