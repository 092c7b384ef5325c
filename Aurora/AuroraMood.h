#pragma once
// A mood picks a palette and scales a glow's or a text's animation speed.
#include "Aurora/AuroraPalette.h"
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

enum class AuroraMood { neutral, listening, thinking, error, success };

constexpr std::array<AuroraMood, 5> allAuroraMoods{AuroraMood::neutral, AuroraMood::listening,
                                                   AuroraMood::thinking, AuroraMood::error, AuroraMood::success};

// The error and success palettes are made anew on each call; the others are presets.
AuroraPalette palette(AuroraMood mood);
double speedFactor(AuroraMood mood);

// The mood's palette and speed applied to `palette` and `speed`; `neutral` changes nothing.
template <typename Effect>
Effect applyMood(Effect effect, AuroraMood mood) {
    if (mood == AuroraMood::neutral) return effect;
    return effect.palette(kivo::palette(mood)).speed(effect.speed() * speedFactor(mood));
}

constexpr std::string_view rawValue(AuroraMood mood) {
    switch (mood) {
    case AuroraMood::neutral: return "neutral";
    case AuroraMood::listening: return "listening";
    case AuroraMood::thinking: return "thinking";
    case AuroraMood::error: return "error";
    case AuroraMood::success: return "success";
    }
    return {};
}

template <>
inline std::optional<AuroraMood> fromRaw<AuroraMood>(std::string_view raw) {
    return fromRawAmong<AuroraMood>(allAuroraMoods, raw);
}

} // namespace kivo
