/*
 * Holds nine fixed lists of extensions, one per MediaType, maps each type to its list and to its
 * raw name, and tells whether a query looks like a file name by its extension.
 */
#include "KivoCore/Files/MediaType.h"

#include "Platform/Text.h"

#include <algorithm>
#include <string>

namespace kivo {

namespace {

// Entries are lowercase and dotless because they are compared byte for byte with the lowercased
// query extension.
constexpr std::string_view documents[] = {"pdf", "doc", "docx", "pages", "txt", "rtf", "md", "odt", "epub"};
constexpr std::string_view spreadsheets[] = {"xls", "xlsx", "numbers", "csv", "tsv", "ods"};
constexpr std::string_view presentations[] = {"key", "ppt", "pptx", "odp"};
constexpr std::string_view images[] = {"jpg", "jpeg", "png", "heic", "gif", "webp", "tiff", "bmp", "svg", "raw", "psd"};
constexpr std::string_view videos[] = {"mp4", "mov", "mkv", "avi", "m4v", "webm", "wmv", "flv", "mpg", "mpeg"};
constexpr std::string_view music[] = {"mp3", "m4a", "wav", "flac", "aac", "ogg", "aiff", "opus"};
constexpr std::string_view code[] = {"swift", "py", "js", "ts",  "tsx",  "jsx",  "rs",   "go",  "java", "kt",   "c", "h",
                                     "cpp",   "rb", "php", "sh", "html", "css", "json", "yaml", "yml", "toml", "sql"};
constexpr std::string_view archives[] = {"zip", "tar", "gz", "tgz", "rar", "7z", "bz2", "xz"};
constexpr std::string_view installers[] = {"dmg", "pkg", "iso"};

} // namespace

// The spans view static arrays, so they stay valid for the program's whole run.
std::span<const std::string_view> MediaTypes::extensions(MediaType type) {
    switch (type) {
    case MediaType::document: return documents;
    case MediaType::spreadsheet: return spreadsheets;
    case MediaType::presentation: return presentations;
    case MediaType::image: return images;
    case MediaType::video: return videos;
    case MediaType::music: return music;
    case MediaType::code: return code;
    case MediaType::archive: return archives;
    case MediaType::installer: return installers;
    }
    // Reached only for a value outside the enum, giving an empty list.
    return {};
}

// Only the text after the last dot counts: "Report.PDF " gives "pdf" and true, "archive.tar.gz"
// gives "gz" and true, while ".zshrc" and "notes." give false.
bool MediaTypes::isFilenameQuery(std::string_view query) {
    const std::string trimmed = text::trimmed(query);
    const auto dot = trimmed.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string extension = text::lowercased(std::string_view(trimmed).substr(dot + 1));
    if (extension.empty()) return false;
    return std::any_of(allCases.begin(), allCases.end(), [&](MediaType type) {
        const auto list = extensions(type);
        return std::find(list.begin(), list.end(), extension) != list.end();
    });
}

std::string_view rawValue(MediaType type) {
    switch (type) {
    case MediaType::document: return "document";
    case MediaType::spreadsheet: return "spreadsheet";
    case MediaType::presentation: return "presentation";
    case MediaType::image: return "image";
    case MediaType::video: return "video";
    case MediaType::music: return "music";
    case MediaType::code: return "code";
    case MediaType::archive: return "archive";
    case MediaType::installer: return "installer";
    }
    return {};
}

template <>
std::optional<MediaType> fromRaw<MediaType>(std::string_view raw) {
    // Parsing searches allCases, so a type missing from allCases or from rawValue cannot be
    // decoded.
    return fromRawAmong<MediaType>(MediaTypes::allCases, raw);
}

} // namespace kivo
