#pragma once
// Whether a file path names something Quick Look shows as media: an image, a PDF, audio or video,
// told by its extension.
#include <string_view>

namespace kivo::ClipboardMediaFile {

bool isMediaPath(std::string_view path);
// The extension that decides it, without the dot, as a path's extension is read: none for a name
// without one or for a hidden file's name such as ".bashrc".
std::string_view extension(std::string_view path);
bool isMediaExtension(std::string_view extension);

} // namespace kivo::ClipboardMediaFile
