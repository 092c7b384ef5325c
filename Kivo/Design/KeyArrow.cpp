/*
 * Gives the return and tab glyphs as polylines and scales them onto a rectangle's size.
 */
#include "Kivo/Design/KeyArrow.h"

namespace kivo {

std::vector<KeyArrow::Polyline> KeyArrow::strokes() const {
    // Return is a hook from (13, 3) down and left to (3, 9) plus its head; tab is a shaft, a head
    // at (11, 8) and a bar at x = 14.
    if (isReturn) return {{{13, 3}, {13, 9}, {3, 9}}, {{7, 5}, {3, 9}, {7, 13}}};
    return {{{2, 8}, {11, 8}}, {{7, 4}, {11, 8}, {7, 12}}, {{14, 3}, {14, 13}}};
}

QPainterPath KeyArrow::path(const QRectF& rect) const {
    // A 14 × 14 frame scales by 0.875, so (13, 3) lands at (11.375, 2.625).
    const double sx = rect.width() / designSize;
    const double sy = rect.height() / designSize;
    QPainterPath result;
    for (const Polyline& line : strokes()) {
        // Each polyline starts its own subpath, so separate strokes are never joined.
        result.moveTo(line.front().x() * sx, line.front().y() * sy);
        for (std::size_t i = 1; i < line.size(); ++i) result.lineTo(line[i].x() * sx, line[i].y() * sy);
    }
    return result;
}

QPen KeyArrow::pen(const QColor& color) {
    QPen result(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    result.setMiterLimit(miterLimit);
    return result;
}

} // namespace kivo
