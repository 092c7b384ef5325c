#pragma once
// A decoded, upright image handed to text recognition: 8-bit grey, rows top to bottom.
#include <cstdint>
#include <vector>

namespace kivo {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height bytes, no padding

    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

} // namespace kivo
