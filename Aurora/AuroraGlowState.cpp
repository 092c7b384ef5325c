/*
 * Moves a glow's animation moments. Appearing and becoming visible again both restart the intro
 * and the burst, each only if the glow asks for it, and hiding marks the start of the outro.
 */
#include "Aurora/AuroraGlowState.h"

namespace kivo {

void AuroraGlowState::begin(const AuroraGlow& glow, Clock::TimePoint now) {
    if (glow.introOnAppear()) introStartDate_ = now;
    if (glow.burstsOnAppear()) burstStartDate_ = now;
}

void AuroraGlowState::appear(const AuroraGlow& glow, Clock::TimePoint now) { begin(glow, now); }

void AuroraGlowState::visibilityChanged(const AuroraGlow& glow, Clock::TimePoint now) {
    if (glow.isVisible()) {
        outroStartDate_.reset();
        begin(glow, now);
    } else {
        outroStartDate_ = now;
    }
}

} // namespace kivo
