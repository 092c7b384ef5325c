#pragma once
// The filters of the history list; the raw value is the title the filter switcher shows.
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

struct ClipboardEntry;

enum class ClipboardFilter { all, text, image, file, link, pinned };

// The switcher's order, which is not the kinds' order.
inline constexpr std::array<ClipboardFilter, 6> allClipboardFilters{
    ClipboardFilter::all,  ClipboardFilter::text, ClipboardFilter::image,
    ClipboardFilter::file, ClipboardFilter::link, ClipboardFilter::pinned};

std::string_view rawValue(ClipboardFilter filter);
template <>
std::optional<ClipboardFilter> fromRaw<ClipboardFilter>(std::string_view raw);

bool includes(ClipboardFilter filter, const ClipboardEntry& entry);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardFilter> : kivo::RawValueHash<kivo::ClipboardFilter> {};
