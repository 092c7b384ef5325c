#pragma once
// The content categories of a copy, each with the words by which a search finds it.
#include "KivoClipboard/ClipboardKind.h"
#include "Platform/EnumValues.h"
#include "Platform/RawValue.h"

#include <array>
#include <span>
#include <string_view>

namespace kivo {

enum class ClipboardCategory {
    text, link, image, file, web, email, phone, address, date, number, color, path,
    token, json, code, markdown, folder, application, pdf, video, audio, archive, document
};

namespace detail {
constexpr bool isClipboardCategory(ClipboardCategory category) {
    using C = ClipboardCategory;
    switch (category) {
    case C::text: case C::link: case C::image: case C::file: case C::web: case C::email: case C::phone:
    case C::address: case C::date: case C::number: case C::color: case C::path: case C::token: case C::json:
    case C::code: case C::markdown: case C::folder: case C::application: case C::pdf: case C::video:
    case C::audio: case C::archive: case C::document: return true;
    }
    return false;
}
} // namespace detail

inline constexpr auto allClipboardCategories = enumValues<ClipboardCategory, detail::isClipboardCategory>();

// The category every copy of a kind has. Without a default: a new kind fails the build here
// until it names its category, rather than being tied to one by the spelling of its stored name.
constexpr ClipboardCategory category(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::text: return ClipboardCategory::text;
    case ClipboardKind::link: return ClipboardCategory::link;
    case ClipboardKind::image: return ClipboardCategory::image;
    case ClipboardKind::file: return ClipboardCategory::file;
    }
    return ClipboardCategory::text;
}

// The raw value is the case name.
std::string_view rawValue(ClipboardCategory category);
template <>
std::optional<ClipboardCategory> fromRaw<ClipboardCategory>(std::string_view raw);

// Lower-case words, in order; "number" belongs to both phone and number.
std::span<const std::string_view> searchWords(ClipboardCategory category);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardCategory> : kivo::RawValueHash<kivo::ClipboardCategory> {};
