/*
 * Answers every IconProvider call from maps a test fills, counting calls as it goes. lookups_
 * counts every call except fileManagerPath, while files, applications and symbols also keep their
 * own counts.
 */
#include "Platform/Qt/Memory/MemoryIconProvider.h"

#include "Platform/Qt/NamedIcon.h"

#include <numeric>

namespace kivo {

QIcon MemoryIconProvider::iconForFile(const std::string& path) {
    ++lookups_;
    // Counted before the given icons are checked, so a path answered by setFileIcon still counts.
    ++fileLookups_[path];
    if (auto given = fileIcons_.find(path); given != fileIcons_.end()) return given->second;
    return NamedIcon::make(QStringLiteral("file:") + QString::fromStdString(path));
}

std::optional<std::string> MemoryIconProvider::applicationPath(const std::string& bundleID) {
    ++lookups_;
    ++applicationLookups_[bundleID];
    auto found = applications_.find(bundleID);
    if (found == applications_.end()) return std::nullopt;
    return found->second;
}

// The URL is ignored: every scheme gets the one browser that was set.
std::optional<std::string> MemoryIconProvider::applicationPathOpening(const Url&) {
    ++lookups_;
    return browser_;
}

QIcon MemoryIconProvider::settingsIcon() {
    ++lookups_;
    return NamedIcon::make(QStringLiteral("settings"));
}

QIcon MemoryIconProvider::appIcon() {
    ++lookups_;
    return NamedIcon::make(QStringLiteral("kivo"));
}

std::optional<QIcon> MemoryIconProvider::symbol(std::string_view name) {
    ++lookups_;
    ++symbolLookups_;
    // symbolLookups_ rises even when symbols are turned off.
    if (!hasSymbols_) return std::nullopt;
    return NamedIcon::make(QStringLiteral("symbol:") + QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// A path never asked for gives zero, and the look-up adds nothing to the map.
std::size_t MemoryIconProvider::fileLookups(const std::string& path) const {
    auto found = fileLookups_.find(path);
    return found == fileLookups_.end() ? 0 : found->second;
}

// Sums the counts over every path.
std::size_t MemoryIconProvider::fileLookups() const {
    return std::accumulate(fileLookups_.begin(), fileLookups_.end(), std::size_t{0},
                           [](std::size_t sum, const auto& entry) { return sum + entry.second; });
}

std::size_t MemoryIconProvider::applicationLookups(const std::string& bundleID) const {
    auto found = applicationLookups_.find(bundleID);
    return found == applicationLookups_.end() ? 0 : found->second;
}

} // namespace kivo
