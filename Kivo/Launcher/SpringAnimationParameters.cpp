#include "Kivo/Launcher/SpringAnimationParameters.h"

namespace kivo {

SpringAnimationParameters SpringAnimationParameters::from(const Spring& spring) {
    // Per step the velocity gains k·dt·distance and loses c·dt of itself. Dividing both by a
    // mass below 1 keeps a stiff, well damped spring's damping under the cap unchanged in effect.
    const double damping = spring.damping() * step;
    const double mass = damping > maximumDamping ? maximumDamping / damping : 1.0;
    return {spring.stiffness() * step * mass, damping * mass, mass, 0.25};
}

void SpringAnimationParameters::advance(double& position, double& velocity, double target) const {
    velocity += (spring * (target - position) - damping * velocity) / mass;
    position += velocity * step;
}

} // namespace kivo
