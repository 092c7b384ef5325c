#pragma once
// What a copy in the clipboard history is; the raw value is the database's `kind` column.
#include "Platform/RawValue.h"

#include <array>
#include <string_view>

namespace kivo {

enum class ClipboardKind { text, link, image, file };

inline constexpr std::array<ClipboardKind, 4> allClipboardKinds{ClipboardKind::text, ClipboardKind::link,
                                                                 ClipboardKind::image, ClipboardKind::file};

std::string_view rawValue(ClipboardKind kind);
template <>
std::optional<ClipboardKind> fromRaw<ClipboardKind>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardKind> : kivo::RawValueHash<kivo::ClipboardKind> {};
