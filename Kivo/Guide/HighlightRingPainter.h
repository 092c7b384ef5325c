#pragma once
// What the highlight ring's window shows: a rounded rectangle stroked with the launcher's
// gradient, inside a margin that leaves room for its two glows.
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

namespace kivo {

struct HighlightRingPainter {
    HighlightRingPainter() = delete;

    static constexpr double cornerRadius = 10;
    static constexpr double lineWidth = 2.5;
    static constexpr double innerGlowRadius = 3;
    static constexpr double innerGlowOpacity = 0.65;
    static constexpr double outerGlowRadius = 6;
    static constexpr double outerGlowOpacity = 0.6;

    // The ring in a window of `size` points, at `scale` pixels per point; transparent around it.
    // Without glows only the stroke is drawn, for a screen that cannot blend windows.
    static QImage paint(QSizeF size, double glowMargin, double scale, bool glows = true);
    // The band the stroke covers, in points: what a window without transparency keeps.
    static QPainterPath strokeBand(QSizeF size, double glowMargin);
};

} // namespace kivo
