#pragma once
// The content categories of a copy, each with the words by which a search finds it.
#include "Platform/RawValue.h"

#include <array>
#include <span>
#include <string_view>

namespace kivo {

enum class ClipboardCategory {
    text, link, image, file, web, email, phone, address, date, number, color, path,
    token, json, code, markdown, folder, application, pdf, video, audio, archive, document
};

inline constexpr std::array<ClipboardCategory, 23> allClipboardCategories{
    ClipboardCategory::text,     ClipboardCategory::link,     ClipboardCategory::image,
    ClipboardCategory::file,     ClipboardCategory::web,      ClipboardCategory::email,
    ClipboardCategory::phone,    ClipboardCategory::address,  ClipboardCategory::date,
    ClipboardCategory::number,   ClipboardCategory::color,    ClipboardCategory::path,
    ClipboardCategory::token,    ClipboardCategory::json,     ClipboardCategory::code,
    ClipboardCategory::markdown, ClipboardCategory::folder,   ClipboardCategory::application,
    ClipboardCategory::pdf,      ClipboardCategory::video,    ClipboardCategory::audio,
    ClipboardCategory::archive,  ClipboardCategory::document};

// The raw value is the case name.
std::string_view rawValue(ClipboardCategory category);
template <>
std::optional<ClipboardCategory> fromRaw<ClipboardCategory>(std::string_view raw);

// Lower-case words, in order; "number" belongs to both phone and number.
std::span<const std::string_view> searchWords(ClipboardCategory category);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardCategory> : kivo::RawValueHash<kivo::ClipboardCategory> {};
