/*
 * Computes the progress line's segment kind, still colour, sweep phase and moving band from the
 * header's constants; only the animation time and the line's width vary.
 */
#include "Kivo/Launcher/OvixProgressLine.h"

#include <cmath>

namespace kivo {

OvixProgressLine::Segment OvixProgressLine::segment(bool reduceMotion) const {
    if (!isActive) return Segment::none;
    return reduceMotion ? Segment::still : Segment::sweeping;
}

QColor OvixProgressLine::stillColor() const {
    QColor result = color;
    result.setAlphaF(result.alphaF() * stillOpacity);
    return result;
}

double OvixProgressLine::phase(double t) { return std::fmod(t, sweepDuration) / sweepDuration; }

// For width 100 at phase 0.5: x = 0.5 × 1.35 × 100 − 35 = 32.5, width 35; phase 0 starts one band
// off the left.
OvixProgressLine::Band OvixProgressLine::band(double phase, double width) {
    return {phase * (1 + segmentWidthFraction) * width - segmentWidthFraction * width, segmentWidthFraction * width};
}

double OvixProgressLine::transitionDuration(bool reduceMotion) { return reduceMotion ? 0 : 0.15; }

QColor OvixProgressLine::trackColor() {
    QColor white(Qt::white);
    white.setAlphaF(0.08f);
    return white;
}

} // namespace kivo
