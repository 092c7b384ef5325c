#pragma once
// The glow's intensity styles and the shader tuning each one stands for. Plain values.
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

enum class AuroraStyle { subtle, standard, dramatic };

// Six numbers the glow shader is tuned with; a caller may make its own.
struct AuroraProfile {
    float anchorAmpBoost = 0;
    float anchorSpeedBoost = 0;
    float flameAmpBoost = 0;
    float brightnessPop = 0;
    float decayRate = 0;
    float flameBaseline = 0;
    friend bool operator==(const AuroraProfile&, const AuroraProfile&) = default;
};

constexpr std::array<AuroraStyle, 3> allAuroraStyles{AuroraStyle::subtle, AuroraStyle::standard,
                                                     AuroraStyle::dramatic};

constexpr AuroraProfile profile(AuroraStyle style) {
    switch (style) {
    case AuroraStyle::subtle: return {0.22f, 1.4f, 1.2f, 0.18f, 1.4f, 0.3f};
    case AuroraStyle::standard: return {0.38f, 2.2f, 2.0f, 0.32f, 1.6f, 0.45f};
    case AuroraStyle::dramatic: return {0.55f, 3.5f, 4.0f, 0.45f, 1.5f, 0.55f};
    }
    return {};
}

constexpr std::string_view rawValue(AuroraStyle style) {
    switch (style) {
    case AuroraStyle::subtle: return "subtle";
    case AuroraStyle::standard: return "standard";
    case AuroraStyle::dramatic: return "dramatic";
    }
    return {};
}

template <>
inline std::optional<AuroraStyle> fromRaw<AuroraStyle>(std::string_view raw) {
    return fromRawAmong<AuroraStyle>(allAuroraStyles, raw);
}

} // namespace kivo
