#pragma once
// Decodes a copied image for text recognition: upright by its orientation, scaled down to a longest
// side, as 8-bit grey. Copied images are outside input, so size and pixel count are checked from the
// header before anything is decoded.
#include "Platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kivo {

class ClipboardImageDecoder {
public:
    struct Limits {
        std::size_t maxBytes = 32 * 1024 * 1024;        // what a capture keeps of one copy at most
        std::uint64_t maxPixels = 8192ull * 8192ull;    // 64 megapixels, as the header claims them
        int maxPixelSize = 4096;                        // longest side of the result
    };

    // Throws ClipboardError (invalid content) for data it cannot or will not decode: an unknown or
    // unsupported format, a header past the limits, a broken file.
    static Bitmap decode(std::span<const std::uint8_t> data, const Limits& limits);
    static Bitmap decode(std::span<const std::uint8_t> data) { return decode(data, Limits{}); }

    // The EXIF orientation of a JPEG, 1 to 8; 1 when it states none.
    static int orientation(std::span<const std::uint8_t> jpeg);
};

} // namespace kivo
