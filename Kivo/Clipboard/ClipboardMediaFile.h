#pragma once
// Whether a file path names something Quick Look shows as media: an image, a PDF, audio or video,
// told by its extension.
#include <string_view>

namespace kivo::ClipboardMediaFile {

bool isMediaPath(std::string_view path);

} // namespace kivo::ClipboardMediaFile
