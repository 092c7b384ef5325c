/*
 * Checks that SpringAnimationParameters::from turns a design Spring into per-step constants whose
 * stepped motion, run through advance, follows the closed-form motion of the same unit-mass spring
 * and then settles.
 */
#include "Kivo/Design/SpringAnimationParameters.h"

#include "Kivo/Design/Design.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kivo;

namespace {

// Where a unit-mass spring released from 0 towards 1 is at time t, in closed form.
double exactPosition(const Spring& spring, double t) {
    // The closed form holds only for an underdamped spring, dampingFraction below 1; at 1 or above
    // the square root is taken of a non-positive number. At t = 0 it gives 0.
    const double omega = 2 * M_PI / spring.response;
    const double zeta = spring.dampingFraction;
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

} // namespace

TEST(SpringAnimationParameters, QtsStepsFollowTheDesignSpringsAndComeToRest) {
    struct Case {
        const char* name;
        Spring spring;
    };
    const Case cases[] = {{"selection", Design::selection()}, {"scope", Design::scope()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpringAnimationParameters parameters = SpringAnimationParameters::from(c.spring);
        EXPECT_GT(parameters.damping, 0);
        EXPECT_LT(parameters.damping, 1) << "SpringAnimation clamps anything above 1";

        // A 100-point move, stepped the way SpringAnimation does.
        double position = 0, velocity = 0, peak = 0, restedAt = -1;
        for (int step = 1; step <= 200; ++step) {
            parameters.advance(position, velocity, 100);
            peak = std::max(peak, position);
            const double t = step * SpringAnimationParameters::step;
            // Only the first response period is compared with the closed form, within 12 of the
            // 100 points; after that only the rest time and the overshoot are checked.
            if (t <= c.spring.response) {
                EXPECT_NEAR(position, 100 * exactPosition(c.spring, t), 12) << "at " << t << " s";
            }
            // Rest is the first step at which both the speed and the remaining distance are under
            // the parameters' epsilon.
            if (restedAt < 0 && std::abs(velocity) < parameters.epsilon && std::abs(100 - position) < parameters.epsilon)
                restedAt = t;
        }
        EXPECT_GT(restedAt, 0) << "comes to rest";
        EXPECT_LT(restedAt, 3 * c.spring.response);
        EXPECT_LT(peak, 100 * (1 + 0.1)) << "these springs barely overshoot";
    }
}

TEST(SpringAnimationParameters, ASlowSpringComesCloseToTheDirectReading) {
    // Over many steps per oscillation the steps approach a plain reading of the constants.
    const Spring slow{2.0, 0.5, 0};
    const SpringAnimationParameters parameters = SpringAnimationParameters::from(slow);
    // The slow spring's response of 2 gives stiffness π² ≈ 9.87 and damping π ≈ 3.14 per unit
    // mass; scaled by the step length these should match within 5% and within 0.01.
    EXPECT_NEAR(parameters.spring, slow.stiffness() * SpringAnimationParameters::step, 0.05 * parameters.spring);
    EXPECT_NEAR(parameters.damping, slow.damping() * SpringAnimationParameters::step, 0.01);
}
