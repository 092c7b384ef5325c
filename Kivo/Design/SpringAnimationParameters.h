#pragma once
// A design spring expressed in the terms of Qt Quick's SpringAnimation, which integrates in
// fixed 16 ms steps: each step adds spring · distance − damping · velocity to the velocity and
// then moves by velocity · 16 ms. The two values are chosen so that these steps decay and
// oscillate at the rates of the design spring sampled every 16 ms.
#include "Kivo/Design/Spring.h"

#include <QObject>

namespace kivo {

struct SpringAnimationParameters {
    Q_GADGET
    Q_PROPERTY(double spring MEMBER spring CONSTANT)
    Q_PROPERTY(double damping MEMBER damping CONSTANT)
    Q_PROPERTY(double epsilon MEMBER epsilon CONSTANT)

public:
    // The length of one integration step of SpringAnimation, in seconds.
    static constexpr double step = 0.016;

    double spring = 0;
    // Below 1, the most SpringAnimation accepts.
    double damping = 0;
    // Close enough to rest, in points.
    double epsilon = 0.25;

    static SpringAnimationParameters from(const Spring& spring);
    // One step the way SpringAnimation takes it with a mass of 1; for checking the values.
    void advance(double& position, double& velocity, double target) const;

    friend bool operator==(const SpringAnimationParameters&, const SpringAnimationParameters&) = default;
};

} // namespace kivo
