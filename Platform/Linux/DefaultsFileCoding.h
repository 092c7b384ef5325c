#pragma once
// How the defaults file holds values a property list cannot: Linux text is bytes, so a string
// or dictionary key that is not UTF-8 (a folder named in Latin-1) or that holds NUL would be cut
// short by the writer. Such a string is stored as data inside a one-key marker dictionary, and
// a dictionary with such a key as a marker dictionary holding its keys as data; a dictionary
// that itself looks like a marker is stored the second way too, so reading back is exact.
#include "Platform/DefaultsValue.h"

#include <optional>
#include <string_view>

namespace kivo::DefaultsFileCoding {

inline constexpr std::string_view textMarker = "dev.mervato.kivo.text-bytes";
inline constexpr std::string_view entriesMarker = "dev.mervato.kivo.byte-keyed-entries";

// A value that a property list holds exactly.
DefaultsValue encoded(const DefaultsValue& value);
// The value encoded() was given; marker dictionaries that do not have its shape stay as read.
DefaultsValue decoded(const DefaultsValue& value);

} // namespace kivo::DefaultsFileCoding
