/*
 * Computes the button's highlight and shadow from its press, hover and motion state.
 */
#include "Kivo/Launcher/FeedbackButtonStyle.h"

namespace kivo {

double FeedbackButtonStyle::highlightOpacity(bool pressed, bool hovered) {
    if (pressed) return 0;
    return hovered ? 0.16 : 0.10;
}

FeedbackButtonStyle::Shadow FeedbackButtonStyle::shadow(bool hovered, bool reduceMotion, double pulse) {
    const double v = reduceMotion ? 0 : pulse;
    // Hovered at pulse 1 gives opacity 0.34 and radius 8.
    return {(hovered ? 0.24 : 0.18) + 0.1 * v, (hovered ? 5.0 : 3.0) + 3 * v};
}

} // namespace kivo
