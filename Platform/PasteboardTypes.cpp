/*
 * isImage is an exact, case-sensitive match of the type against the images list or the nine
 * further identifiers below.
 */
#include "Platform/PasteboardTypes.h"

#include <algorithm>

namespace kivo::pasteboardType {

bool isImage(std::string_view type) {
    static constexpr std::array<std::string_view, 9> others{
        "public.image", "com.compuserve.gif", "com.microsoft.bmp", "public.webp", "org.webmproject.webp",
        "public.svg-image", "com.microsoft.ico", "public.heif", "public.camera-raw-image"};
    return std::ranges::find(images, type) != images.end() || std::ranges::find(others, type) != others.end();
}

} // namespace kivo::pasteboardType
