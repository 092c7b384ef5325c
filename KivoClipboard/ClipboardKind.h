#pragma once
// What a copy in the clipboard history is; the raw value is the database's `kind` column.
#include "Platform/EnumValues.h"
#include "Platform/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kivo {

enum class ClipboardKind { text, link, image, file };

namespace detail {
constexpr bool isClipboardKind(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::text:
    case ClipboardKind::link:
    case ClipboardKind::image:
    case ClipboardKind::file: return true;
    }
    return false;
}
} // namespace detail

// Every kind, in the enum's order.
inline constexpr auto allClipboardKinds = enumValues<ClipboardKind, detail::isClipboardKind>();

std::string_view rawValue(ClipboardKind kind);
template <>
std::optional<ClipboardKind> fromRaw<ClipboardKind>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardKind> : kivo::RawValueHash<kivo::ClipboardKind> {};
