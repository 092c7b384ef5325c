/*
 * Turns response and damping fraction into unit-mass constants: response 0.5 s gives stiffness
 * (4π)² ≈ 158, and fraction 1 gives damping ≈ 25.1.
 */
#include "Kivo/Design/Spring.h"

#include <cmath>
#include <numbers>

namespace kivo {

double Spring::stiffness() const {
    const double angular = 2 * std::numbers::pi / response;
    return angular * angular;
}

double Spring::damping() const { return 2 * dampingFraction * std::sqrt(stiffness()); }

} // namespace kivo
