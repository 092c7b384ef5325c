#pragma once
// What a screenshot captures: a dragged-out rectangle, a clicked window or the main display.
#include "Platform/RawValue.h"

#include <string_view>

namespace kivo {

enum class ScreenshotMode { selection, window, screen };

std::string_view rawValue(ScreenshotMode mode);
template <>
std::optional<ScreenshotMode> fromRaw<ScreenshotMode>(std::string_view raw);

} // namespace kivo

// By the raw text: the external name is the identity.
template <>
struct std::hash<kivo::ScreenshotMode> : kivo::RawValueHash<kivo::ScreenshotMode> {};
