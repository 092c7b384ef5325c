/*
 * Converts a glow, its animation moments, the view's size and the current time into the shader's
 * arguments. make fills each field from the glow's settings, its profile, its palette and the
 * state's start moments. flattened then appends them in a fixed order, which has to match the
 * order in which the shader reads them.
 */
#include "Aurora/AuroraGlowArguments.h"

namespace kivo {

float secondsSince(const std::optional<Clock::TimePoint>& since, Clock::TimePoint now) {
    if (!since) return -1;
    // Seconds is a floating duration, so a 250 ms gap gives 0.25; a moment later than now gives a
    // negative value, not -1.
    return static_cast<float>(Seconds(now - *since).count());
}

std::array<float, 3> components(const AuroraPalette::Color& color) { return {color.red, color.green, color.blue}; }

AuroraGlowArguments AuroraGlowArguments::make(const AuroraGlow& glow, const AuroraGlowState& state, double width,
                                              double height, Clock::TimePoint now) {
    const AuroraProfile& profile = glow.profile();
    const AuroraPalette& palette = glow.palette();
    AuroraGlowArguments arguments;
    arguments.viewSize = {static_cast<float>(width), static_cast<float>(height)};
    // Time counts from the glow's creation and is scaled by speed: 10 s at the default 0.12 gives
    // 1.2.
    arguments.time = static_cast<float>(Seconds(now - state.startDate()).count() * glow.speed());
    arguments.cornerRadius = static_cast<float>(glow.cornerRadius());
    arguments.borderWidth = static_cast<float>(glow.borderWidth());
    arguments.glowSize = static_cast<float>(glow.glowSize());
    arguments.burstTime = secondsSince(state.burstStartDate(), now);
    arguments.introTime = secondsSince(state.introStartDate(), now);
    arguments.outroTime = secondsSince(state.outroStartDate(), now);
    arguments.intro = {glow.introDuration(), code(glow.introStyle())};
    arguments.outro = {glow.outroDuration(), code(glow.outroStyle())};
    arguments.tuning = {profile.anchorAmpBoost, profile.anchorSpeedBoost, profile.flameAmpBoost, profile.brightnessPop};
    // The two trailing zeros only fill the fourth component of the vector.
    arguments.decay = {profile.decayRate, profile.flameBaseline, 0, 0};
    arguments.wash = {glow.washSweepDuration(), glow.washPulseWidth(), glow.washPeak()};
    arguments.direction = vector(glow.direction());
    arguments.base = components(palette.base);
    for (std::size_t index = 0; index < AuroraPalette::anchorCount; ++index)
        arguments.anchors[index] = components(palette.anchor(index));
    return arguments;
}

std::vector<float> AuroraGlowArguments::flattened() const {
    std::vector<float> values;
    auto add = [&values](const auto& vector) { values.insert(values.end(), vector.begin(), vector.end()); };
    add(viewSize);
    // The seven scalars follow the view size in exactly this order; moving one shifts every later
    // value the shader reads.
    values.insert(values.end(), {time, cornerRadius, borderWidth, glowSize, burstTime, introTime, outroTime});
    add(intro);
    add(outro);
    add(tuning);
    add(decay);
    add(wash);
    add(direction);
    add(base);
    // 2 + 7 + 2 + 2 + 4 + 4 + 3 + 2 + 3 + 4 × 3 gives 41 floats.
    for (const auto& anchor : anchors) add(anchor);
    return values;
}

} // namespace kivo
