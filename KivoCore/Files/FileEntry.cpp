#include "KivoCore/Files/FileEntry.h"

namespace kivo {

std::string_view rawValue(FileEntry::Kind kind) { return kind == FileEntry::Kind::file ? "file" : "folder"; }

template <>
std::optional<FileEntry::Kind> fromRaw<FileEntry::Kind>(std::string_view raw) {
    return fromRawAmong<FileEntry::Kind>({FileEntry::Kind::file, FileEntry::Kind::folder}, raw);
}

} // namespace kivo

std::size_t std::hash<kivo::FileEntry>::operator()(const kivo::FileEntry& entry) const noexcept {
    std::size_t seed = std::hash<kivo::Url>{}(entry.url);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(static_cast<std::size_t>(entry.kind));
    mix(std::hash<std::uint64_t>{}(entry.size));
    mix(std::hash<long long>{}(entry.modified.time_since_epoch().count()));
    return seed;
}
