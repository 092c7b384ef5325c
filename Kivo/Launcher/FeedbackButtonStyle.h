#pragma once
// The capsule button of a feedback banner: a translucent accent fill over the thin material, a
// top highlight that brightens on hover and clears while pressed, a white rim, and an accent
// shadow that pulses once when the button first appears. Pressing never scales it.
#include <QColor>

namespace kivo {

class FeedbackButtonStyle {
public:
    FeedbackButtonStyle() = delete;

    struct Shadow {
        double opacity;  // of the accent colour
        double radius;
        friend bool operator==(const Shadow&, const Shadow&) = default;
    };

    // Opaque when transparency is reduced, and then no material is drawn behind it.
    static double fillOpacity(bool reduceTransparency) { return reduceTransparency ? 1 : 0.55; }
    static bool drawsMaterial(bool reduceTransparency) { return !reduceTransparency; }
    // White at this opacity at the top, fading to clear at the bottom.
    static double highlightOpacity(bool pressed, bool hovered);
    // `pulse` is the arrival pulse's value, 0...1; reduced motion ignores it.
    static Shadow shadow(bool hovered, bool reduceMotion, double pulse);
    // Whether the arrival pulse plays when the button first shows.
    static bool playsArrivalPulse(bool reduceMotion) { return !reduceMotion; }
    // Hover changes ease in and out over this long; 0 means at once.
    static double hoverAnimationDuration(bool reduceMotion) { return reduceMotion ? 0 : 0.15; }

    static constexpr double rimOpacity = 0.28;
    static constexpr double rimWidth = 1;
    static constexpr double shadowOffsetY = 1;  // down
    // The pulse rises to 1 and falls back to 0, each leg on a cubic curve.
    static constexpr double pulseRiseDuration = 0.36;
    static constexpr double pulseFallDuration = 0.44;
};

} // namespace kivo
