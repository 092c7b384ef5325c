/*
 * Defines a glow's sweep direction and its intro and outro styles, together with the lists of all
 * their values. vector and code turn a value into the numbers the shader receives. rawValue gives
 * a value's name, and fromRaw reads a name back by searching the matching list.
 */
#pragma once
// How a glow moves: the sweep direction and the styles of its entrance and exit, with the
// numbers the glow shader receives for each.
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

enum class AuroraDirection { leftToRight, rightToLeft, topToBottom, bottomToTop };
enum class AuroraIntroStyle { thicknessGrow, borderFill, heartbeat };
enum class AuroraOutroStyle { dissolve, shrinkInward };

// fromRaw searches these lists, so a value left out of its list could not be parsed from its name.
constexpr std::array<AuroraDirection, 4> allAuroraDirections{
    AuroraDirection::leftToRight, AuroraDirection::rightToLeft, AuroraDirection::topToBottom,
    AuroraDirection::bottomToTop};
constexpr std::array<AuroraIntroStyle, 3> allAuroraIntroStyles{
    AuroraIntroStyle::thicknessGrow, AuroraIntroStyle::borderFill, AuroraIntroStyle::heartbeat};
constexpr std::array<AuroraOutroStyle, 2> allAuroraOutroStyles{AuroraOutroStyle::dissolve,
                                                               AuroraOutroStyle::shrinkInward};

// topToBottom gives (0, -1) and bottomToTop (0, 1); a value outside the enum gives (0, 0).
constexpr std::array<float, 2> vector(AuroraDirection direction) {
    switch (direction) {
    case AuroraDirection::leftToRight: return {1, 0};
    case AuroraDirection::rightToLeft: return {-1, 0};
    case AuroraDirection::topToBottom: return {0, -1};
    case AuroraDirection::bottomToTop: return {0, 1};
    }
    return {0, 0};
}

// The code is the enumerator's position: thicknessGrow 0, borderFill 1, heartbeat 2, so reordering
// the enum changes what the shader receives.
constexpr float code(AuroraIntroStyle style) { return static_cast<float>(static_cast<int>(style)); }
// Set by comparison rather than position: shrinkInward gives 1 and every other style gives 0.
constexpr float code(AuroraOutroStyle style) { return style == AuroraOutroStyle::shrinkInward ? 1.0f : 0.0f; }

constexpr std::string_view rawValue(AuroraDirection direction) {
    switch (direction) {
    case AuroraDirection::leftToRight: return "leftToRight";
    case AuroraDirection::rightToLeft: return "rightToLeft";
    case AuroraDirection::topToBottom: return "topToBottom";
    case AuroraDirection::bottomToTop: return "bottomToTop";
    }
    return {};
}

constexpr std::string_view rawValue(AuroraIntroStyle style) {
    switch (style) {
    case AuroraIntroStyle::thicknessGrow: return "thicknessGrow";
    case AuroraIntroStyle::borderFill: return "borderFill";
    case AuroraIntroStyle::heartbeat: return "heartbeat";
    }
    return {};
}

constexpr std::string_view rawValue(AuroraOutroStyle style) {
    switch (style) {
    case AuroraOutroStyle::dissolve: return "dissolve";
    case AuroraOutroStyle::shrinkInward: return "shrinkInward";
    }
    return {};
}

// Each parser draws on the full list above, so that list's completeness decides which names can be
// read.
template <>
inline std::optional<AuroraDirection> fromRaw<AuroraDirection>(std::string_view raw) {
    return fromRawAmong<AuroraDirection>(allAuroraDirections, raw);
}
template <>
inline std::optional<AuroraIntroStyle> fromRaw<AuroraIntroStyle>(std::string_view raw) {
    return fromRawAmong<AuroraIntroStyle>(allAuroraIntroStyles, raw);
}
template <>
inline std::optional<AuroraOutroStyle> fromRaw<AuroraOutroStyle>(std::string_view raw) {
    return fromRawAmong<AuroraOutroStyle>(allAuroraOutroStyles, raw);
}

} // namespace kivo
