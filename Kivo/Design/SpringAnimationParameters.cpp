#include "Kivo/Design/SpringAnimationParameters.h"

#include <cmath>

namespace kivo {

SpringAnimationParameters SpringAnimationParameters::from(const Spring& spring) {
    // One step maps (distance, step · velocity) through a matrix with determinant 1 − damping and
    // trace 2 − spring · step − damping. Its eigenvalues equal the continuous spring's over one
    // step, exp(step · (−ζω ± i·ω·√(1 − ζ²))), when the determinant and trace match theirs.
    const double omega = std::sqrt(spring.stiffness());
    const double zeta = spring.dampingFraction;
    const double decay = std::exp(-zeta * omega * step);
    const double swing = zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * step)
                                  : std::cosh(omega * std::sqrt(zeta * zeta - 1) * step);
    const double damping = 1 - decay * decay;
    return {(2 - damping - 2 * decay * swing) / step, damping, 0.25};
}

void SpringAnimationParameters::advance(double& position, double& velocity, double target) const {
    velocity += spring * (target - position) - damping * velocity;
    position += velocity * step;
}

} // namespace kivo
