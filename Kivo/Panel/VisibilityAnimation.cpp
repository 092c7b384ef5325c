/*
 * Finds the appearance at a given moment. Outside the span it returns the ends. Inside, it eases
 * the elapsed fraction and blends opacity and offset linearly.
 */
#include "Kivo/Panel/VisibilityAnimation.h"

#include <QPointF>
#include <algorithm>

namespace kivo {

PanelAppearance VisibilityAnimation::at(Clock::TimePoint time) const {
    // A duration of zero or less goes straight to `to`, which also avoids dividing by zero below.
    if (duration <= Seconds(0) || time >= start + Clock::duration(duration)) return to;
    if (time <= start) return from;
    // With a duration of 0.14 s, a time 0.07 s after the start gives an elapsed value of 0.5
    // before easing.
    const double elapsed = std::chrono::duration_cast<Seconds>(time - start) / duration;
    return interpolated(from, to, progress(curve, elapsed));
}

double VisibilityAnimation::progress(Curve curve, double elapsed) {
    return easing(curve).valueForProgress(std::clamp(elapsed, 0.0, 1.0));
}

QEasingCurve VisibilityAnimation::easing(Curve curve) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    if (curve == Curve::easeOut)
        easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    else
        easing.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return easing;
}

PanelAppearance VisibilityAnimation::interpolated(const PanelAppearance& from, const PanelAppearance& to,
                                                  double progress) {
    return {from.opacity + (to.opacity - from.opacity) * progress, from.offset + (to.offset - from.offset) * progress};
}

} // namespace kivo
