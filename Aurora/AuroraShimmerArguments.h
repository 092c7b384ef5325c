#pragma once
// The 7 arguments of the shimmer shader for one frame, as 32-bit floats in the shader's order.
#include "Aurora/AuroraText.h"

#include <array>

namespace kivo {

struct AuroraShimmerArguments {
    std::array<float, 2> size{};  // each at least 1
    float time = 0;
    std::array<float, 3> base{};
    std::array<std::array<float, 3>, 4> anchors{};

    // `elapsedSeconds` since the text's state was made; the running time is that times the speed.
    static AuroraShimmerArguments make(const AuroraText& text, double width, double height, double elapsedSeconds);
    friend bool operator==(const AuroraShimmerArguments&, const AuroraShimmerArguments&) = default;
};

// At least 1; not-a-number becomes 1 too, so the shader never divides by nothing.
float atLeastOne(double length);

} // namespace kivo
