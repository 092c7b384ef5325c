#include "Platform/Screens.h"

namespace kivo {

std::optional<Screen> screenContaining(const std::vector<Screen>& screens, Point point) {
    for (const Screen& screen : screens)
        if (screen.frame.contains(point)) return screen;
    return std::nullopt;
}

std::optional<Screen> screenWithMostArea(const std::vector<Screen>& screens, const Rect& frame) {
    std::optional<Screen> best;
    double bestArea = 0;
    for (const Screen& screen : screens) {
        const double area = screen.frame.overlapArea(frame);
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

} // namespace kivo
