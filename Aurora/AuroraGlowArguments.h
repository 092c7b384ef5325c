#pragma once
// The 19 arguments of the glow shader for one frame, as 32-bit floats in the shader's order.
// A pure function of the glow, its moments, the view's size and the frame's time.
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraGlowState.h"

#include <array>
#include <vector>

namespace kivo {

struct AuroraGlowArguments {
    std::array<float, 2> viewSize{};
    float time = 0;
    float cornerRadius = 0;
    float borderWidth = 0;
    float glowSize = 0;
    // Seconds since each phase began, or -1 before it began.
    float burstTime = -1;
    float introTime = -1;
    float outroTime = -1;
    std::array<float, 2> intro{};  // duration, style code
    std::array<float, 2> outro{};  // duration, style flag
    std::array<float, 4> tuning{};  // anchorAmpBoost, anchorSpeedBoost, flameAmpBoost, brightnessPop
    std::array<float, 4> decay{};  // decayRate, flameBaseline, 0, 0
    std::array<float, 3> wash{};  // sweep duration, pulse width, peak
    std::array<float, 2> direction{};
    std::array<float, 3> base{};
    std::array<std::array<float, 3>, 4> anchors{};

    static AuroraGlowArguments make(const AuroraGlow& glow, const AuroraGlowState& state, double width, double height,
                                    Clock::TimePoint now);

    // All 19 in order, each vector spread into its components (41 floats).
    std::vector<float> flattened() const;
    friend bool operator==(const AuroraGlowArguments&, const AuroraGlowArguments&) = default;
};

// Seconds from `since` to `now` as a float, or -1 when the phase has not begun.
float secondsSince(const std::optional<Clock::TimePoint>& since, Clock::TimePoint now);
std::array<float, 3> components(const AuroraPalette::Color& color);

} // namespace kivo
