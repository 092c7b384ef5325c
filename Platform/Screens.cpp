#include "Kivo/Launcher/Screens.h"

namespace kivo {

std::optional<Screen> screenContaining(const std::vector<Screen>& screens, QPointF point) {
    for (const Screen& screen : screens)
        if (screen.frame.contains(point)) return screen;
    return std::nullopt;
}

std::optional<Screen> screenWithMostArea(const std::vector<Screen>& screens, const QRectF& frame) {
    std::optional<Screen> best;
    qreal bestArea = 0;
    for (const Screen& screen : screens) {
        const QRectF shared = screen.frame.intersected(frame);
        const qreal area = shared.width() * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

} // namespace kivo
