#pragma once
// One file or folder found in a search folder, as the file search speaks of it everywhere:
// from the index to the rows and to the assistant.
#include "Platform/RawValue.h"
#include "Platform/Url.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kivo {

struct FileEntry {
    enum class Kind { file, folder };
    using Date = std::chrono::system_clock::time_point;
    // What folders carry as their date: earlier than any file.
    static constexpr Date distantPast = Date::min();

    FileEntry(Url url, std::uint64_t size, Date modified, Kind kind)
        : kind(kind), url(std::move(url)), size(size), modified(modified) {}
    static FileEntry folder(Url url) { return FileEntry(std::move(url), 0, distantPast, Kind::folder); }

    Kind kind;
    Url url;              // standardized, absolute; folders are directory URLs
    std::uint64_t size;   // bytes; 0 for folders
    Date modified;

    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

std::string_view rawValue(FileEntry::Kind kind);
template <>
std::optional<FileEntry::Kind> fromRaw<FileEntry::Kind>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::FileEntry> {
    std::size_t operator()(const kivo::FileEntry& entry) const noexcept;
};
