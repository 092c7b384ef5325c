#pragma once
// Nine broad kinds of files, each with its own file extensions; the assistant names them by
// their raw values.
#include "Platform/RawValue.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace kivo {

enum class MediaType { document, spreadsheet, presentation, image, video, music, code, archive, installer };

struct MediaTypes {
    static constexpr std::array<MediaType, 9> allCases{
        MediaType::document, MediaType::spreadsheet, MediaType::presentation, MediaType::image, MediaType::video,
        MediaType::music,    MediaType::code,        MediaType::archive,      MediaType::installer};

    // Lowercase, without the dot; no extension belongs to two types.
    static std::span<const std::string_view> extensions(MediaType type);
    // Whether the trimmed query ends in a known extension after a dot that is not its first character.
    static bool isFilenameQuery(std::string_view query);
};

std::string_view rawValue(MediaType type);
template <>
std::optional<MediaType> fromRaw<MediaType>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::MediaType> : kivo::RawValueHash<kivo::MediaType> {};
