/*
 * Turns an AuroraText and one frame's measured size and elapsed time into the float arguments the
 * shimmer shader takes.
 */
#include "Aurora/AuroraShimmerArguments.h"

#include "Aurora/AuroraGlowArguments.h"

#include <cmath>

namespace kivo {

float atLeastOne(double length) {
    // The isnan test is needed because NaN < 1 is false, so NaN would otherwise pass through
    // unchanged. For example, 0.4 becomes 1 and 250.5 stays 250.5.
    if (std::isnan(length) || length < 1) return 1;
    return static_cast<float>(length);
}

AuroraShimmerArguments AuroraShimmerArguments::make(const AuroraText& text, double width, double height,
                                                    double elapsedSeconds) {
    AuroraShimmerArguments arguments;
    arguments.size = {atLeastOne(width), atLeastOne(height)};
    // Running time is elapsed seconds times speed; 10 s at the default speed of 0.12 gives 1.2.
    arguments.time = static_cast<float>(elapsedSeconds * text.speed());
    arguments.base = components(text.palette().base);
    for (std::size_t index = 0; index < AuroraPalette::anchorCount; ++index)
        arguments.anchors[index] = components(text.palette().anchor(index));
    return arguments;
}

} // namespace kivo
