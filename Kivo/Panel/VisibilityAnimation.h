#pragma once
// The panel's fade and glide as a value: where it starts and ends, how long it lasts and its
// timing curve. It says what is on screen at any moment, so that a show interrupting a hide
// (or the reverse) continues from there without a jump.
#include "Platform/Clock.h"

#include <QEasingCurve>

namespace kivo {

// How the panel's content looks: its opacity and its vertical offset from its resting place,
// in points, y up (a negative offset lies below).
struct PanelAppearance {
    double opacity = 1;
    double offset = 0;

    friend bool operator==(const PanelAppearance&, const PanelAppearance&) = default;
};

struct VisibilityAnimation {
    enum class Curve { easeOut, easeIn };

    PanelAppearance from;
    PanelAppearance to;
    Seconds duration{0};
    Curve curve = Curve::easeOut;
    Clock::TimePoint start{};

    // `from` until the start, `to` from the end on.
    PanelAppearance at(Clock::TimePoint time) const;
    // The share of the way from `from` to `to` after `elapsed` of the whole duration (0...1).
    static double progress(Curve curve, double elapsed);
    // The standard ease-out (0, 0, 0.58, 1) and ease-in (0.42, 0, 1, 1) cubic Bézier curves.
    static QEasingCurve easing(Curve curve);
    static PanelAppearance interpolated(const PanelAppearance& from, const PanelAppearance& to, double progress);

    friend bool operator==(const VisibilityAnimation&, const VisibilityAnimation&) = default;
};

} // namespace kivo
