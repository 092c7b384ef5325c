#pragma once
// The filters of the history list; the raw value is the title the filter switcher shows.
#include "Platform/EnumValues.h"
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

struct ClipboardEntry;

enum class ClipboardFilter { all, text, image, file, link, pinned };

namespace detail {
constexpr bool isClipboardFilter(ClipboardFilter filter) {
    switch (filter) {
    case ClipboardFilter::all:
    case ClipboardFilter::text:
    case ClipboardFilter::image:
    case ClipboardFilter::file:
    case ClipboardFilter::link:
    case ClipboardFilter::pinned: return true;
    }
    return false;
}
} // namespace detail

// Every filter in the switcher's order, which is the enumeration's and not the kinds' order.
inline constexpr auto allClipboardFilters = enumValues<ClipboardFilter, detail::isClipboardFilter>();

std::string_view rawValue(ClipboardFilter filter);
template <>
std::optional<ClipboardFilter> fromRaw<ClipboardFilter>(std::string_view raw);

bool includes(ClipboardFilter filter, const ClipboardEntry& entry);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardFilter> : kivo::RawValueHash<kivo::ClipboardFilter> {};
