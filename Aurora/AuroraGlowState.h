#pragma once
// The moments that animate a glow: when it was made, and when its current burst, intro and
// outro began. Appearance, visibility changes and fired bursts move them; nothing else does.
#include "Aurora/AuroraGlow.h"
#include "Platform/Clock.h"

#include <optional>

namespace kivo {

class AuroraGlowState {
public:
    explicit AuroraGlowState(Clock::TimePoint start) : startDate_(start) {}

    // The glow came on screen: the intro and the burst begin, each if the glow asks for it.
    void appear(const AuroraGlow& glow, Clock::TimePoint now);
    // `glow` already holds the new visibility. Hiding starts the outro; showing cancels it and
    // restarts the intro and the burst as on appearance.
    void visibilityChanged(const AuroraGlow& glow, Clock::TimePoint now);
    // A burster fired at `moment`; the burst counts from then, not from when it is noticed.
    void burstFired(Clock::TimePoint moment) { burstStartDate_ = moment; }

    Clock::TimePoint startDate() const { return startDate_; }
    std::optional<Clock::TimePoint> burstStartDate() const { return burstStartDate_; }
    std::optional<Clock::TimePoint> introStartDate() const { return introStartDate_; }
    std::optional<Clock::TimePoint> outroStartDate() const { return outroStartDate_; }

private:
    void begin(const AuroraGlow& glow, Clock::TimePoint now);

    Clock::TimePoint startDate_;
    std::optional<Clock::TimePoint> burstStartDate_;
    std::optional<Clock::TimePoint> introStartDate_;
    std::optional<Clock::TimePoint> outroStartDate_;
};

} // namespace kivo
