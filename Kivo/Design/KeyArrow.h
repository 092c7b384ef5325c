#pragma once
// The return and tab glyphs a keycap draws in place of text: open polylines in a 16 × 16
// design grid (x right, y down), stroked rather than filled.
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace kivo {

class KeyArrow {
public:
    using Polyline = std::vector<QPointF>;

    explicit KeyArrow(bool isReturn) : isReturn(isReturn) {}

    // The sub-paths in drawing order, in design units.
    std::vector<Polyline> strokes() const;
    // The strokes scaled by width / 16 and height / 16 about the origin; the rectangle's origin
    // is not added, so callers place the path themselves.
    QPainterPath path(const QRectF& rect) const;
    // Applied after scaling, so the line keeps its width whatever the frame.
    static QPen pen(const QColor& color);

    static constexpr double designSize = 16;
    static constexpr double frameSize = 14;
    static constexpr double lineWidth = 1.4;
    static constexpr double miterLimit = 10;

    bool isReturn;
};

} // namespace kivo
