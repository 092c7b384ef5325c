/*
 * Builds the panel's rounded clip shape, its whole-pixel window mask and the rim's path and
 * gradient.
 */
#include "Kivo/Panel/PanelSurface.h"

#include <algorithm>

namespace kivo {

namespace {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // The radius is clamped to 0 up to half the shorter side, so 26 on a 40-point-high rect
    // becomes 20; a radius of 0 or less gives a plain rectangle.
    const double clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (clamped > 0)
        path.addRoundedRect(rect, clamped, clamped);
    else
        path.addRect(rect);
    return path;
}

QColor white(double opacity) {
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

QPainterPath PanelSurface::shape(const QRectF& bounds) const { return roundedRect(bounds, cornerRadius); }

QRegion PanelSurface::outline(const QRectF& bounds) const {
    return QRegion(shape(bounds).toFillPolygon().toPolygon(), Qt::WindingFill);
}

QPainterPath PanelSurface::borderPath(const QRectF& bounds) const {
    // Insetting by half the rim width keeps the stroke inside the shape: a width of 1 gives an
    // inset of 0.5 and a radius of 25.5.
    const double inset = borderWidth / 2;
    return roundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius - inset);
}

QLinearGradient PanelSurface::borderGradient(const QRectF& bounds) const {
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, borderTop());
    gradient.setColorAt(1, borderBottom());
    return gradient;
}

QColor PanelSurface::borderTop() { return white(0.35); }

QColor PanelSurface::borderBottom() { return white(0.06); }

} // namespace kivo
