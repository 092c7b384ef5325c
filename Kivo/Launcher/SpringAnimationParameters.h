#pragma once
// A design spring expressed in the terms of Qt Quick's SpringAnimation, which integrates in
// fixed 16 ms steps: each step adds (spring · distance − damping · velocity) / mass to the
// velocity. The values are chosen so that those steps follow the spring's stiffness and
// damping, with the damping kept inside the range SpringAnimation accepts.
#include "Kivo/Launcher/Spring.h"

#include <QObject>

namespace kivo {

struct SpringAnimationParameters {
    Q_GADGET
    Q_PROPERTY(double spring MEMBER spring CONSTANT)
    Q_PROPERTY(double damping MEMBER damping CONSTANT)
    Q_PROPERTY(double mass MEMBER mass CONSTANT)
    Q_PROPERTY(double epsilon MEMBER epsilon CONSTANT)

public:
    // The length of one integration step of SpringAnimation, in seconds.
    static constexpr double step = 0.016;
    // SpringAnimation clamps a larger damping to this.
    static constexpr double maximumDamping = 1;

    double spring = 0;
    double damping = 0;
    double mass = 1;
    // Close enough to rest, in points.
    double epsilon = 0.25;

    static SpringAnimationParameters from(const Spring& spring);
    // One step the way SpringAnimation takes it; for checking the parameters.
    void advance(double& position, double& velocity, double target) const;

    friend bool operator==(const SpringAnimationParameters&, const SpringAnimationParameters&) = default;
};

} // namespace kivo
