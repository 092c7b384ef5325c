#pragma once
// What a copy in the clipboard history is; the raw value is the database's `kind` column.
#include "Platform/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kivo {

enum class ClipboardKind { text, link, image, file };

namespace detail {
// The kind with this raw position, none past the last. Without a default the switch fails the
// build for a new kind, which then takes its place in allClipboardKinds by itself.
constexpr std::optional<ClipboardKind> clipboardKindAt(int position) {
    const auto kind = static_cast<ClipboardKind>(position);
    switch (kind) {
    case ClipboardKind::text:
    case ClipboardKind::link:
    case ClipboardKind::image:
    case ClipboardKind::file: return kind;
    }
    return std::nullopt;
}

constexpr std::size_t clipboardKindCount() {
    int count = 0;
    while (clipboardKindAt(count)) ++count;
    return static_cast<std::size_t>(count);
}
} // namespace detail

// Every kind, in the enum's order.
inline constexpr auto allClipboardKinds = [] {
    std::array<ClipboardKind, detail::clipboardKindCount()> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<ClipboardKind>(i);
    return kinds;
}();

std::string_view rawValue(ClipboardKind kind);
template <>
std::optional<ClipboardKind> fromRaw<ClipboardKind>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardKind> : kivo::RawValueHash<kivo::ClipboardKind> {};
