// The index's life, its raw library calls and the rule that keeps entries inside their folder.
#include "KivoCore/Files/FileIndex.h"

#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTarget.h"
#include "Platform/PathPieces.h"
#include "fff/FffOwned.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <set>
#include <unordered_set>

namespace kivo {

namespace {

constexpr std::array<std::string_view, 19> packageExtensions{
    "app",   "bundle",       "framework", "photoslibrary", "musiclibrary", "tvlibrary", "imovielibrary",
    "fcpbundle", "logicx",   "band",      "xcodeproj",     "xcworkspace",  "xcassets",  "playground",
    "sketch", "rtfd",        "pages",     "numbers",       "key"};

// The library's options record, version 2 (the newest the pinned library reads): the folder
// only; no databases, cache, content index, log or watcher. Its watcher keeps the index current
// but wakes about 40 times a second for as long as it lives, so our own watcher, which sleeps
// until something changes, tells when to scan again. Its follow_symlinks stays off: this version
// lists no link either way. It honours ignore files everywhere and has no option to narrow that
// to git work trees.
constexpr std::uint32_t optionsVersion = 2;

bool isPackage(std::string_view piece) {
    const auto dot = piece.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = piece.substr(dot + 1);
    return std::any_of(packageExtensions.begin(), packageExtensions.end(), [extension](std::string_view package) {
        return package.size() == extension.size() &&
               std::equal(package.begin(), package.end(), extension.begin(), [](char a, char b) {
                   return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
               });
    });
}

// The library leaves hidden files out of a plain folder but lists them inside a git work tree,
// and has no option for it; we list none anywhere below a search folder. "." names no file.
bool isHidden(std::string_view piece) { return piece.size() > 1 && piece.front() == '.' && piece != ".."; }

// The library replaces bytes that are not UTF-8 by U+FFFD; such a path names no file that
// exists, and a mangled name must not become a row.
bool namesExistingFile(const std::string& rootPath, std::string_view path) {
    if (path.find("\xEF\xBF\xBD") == std::string_view::npos) return true;
    struct stat info {};
    return ::lstat((rootPath + "/" + std::string(path)).c_str(), &info) == 0;
}

} // namespace

Url FileIndex::rootFolderURL(const Url& url) { return Url::fileURL(url.path(), true).standardized(); }

FileIndex::FileIndex(const std::vector<Url>& folders, std::vector<FileFolderAccess> access,
                     std::optional<std::string> homeFolder, std::shared_ptr<CreationDates> creationDates,
                     const WatchFolder& watchFolder)
    : homeFolder_(std::move(homeFolder)),
      creationDates_(creationDates ? std::move(creationDates) : std::make_shared<CreationDates>()) {
    for (const Url& folder : folders) {
        const std::string path = folder.path();
        // Watching from before the first scan: a change during it is caught up at the first search.
        std::unique_ptr<FolderWatcher> changes = watchFolder ? watchFolder(path) : nullptr;
        FffCreateOptions options{};
        options.version = optionsVersion;
        options.base_path = path.c_str();
        fff::Result result(fff_create_instance_with(&options));
        if (!result) {
            failedFolders_[path] = std::string(creationFailed);
        } else if (!result->success || !result->handle) {
            failedFolders_[path] = result->error ? std::string(result->error) : std::string(creationFailed);
        } else {
            roots_.push_back({folder, result->handle, rootFolderURL(folder).path(), std::move(changes)});
        }
    }
    for (const Root& root : roots_) rootCommands_.emplace_back(FileEntry::folder(rootFolderURL(root.url)), homeFolder_);
    for (auto& one : access) {
        const bool isRoot = std::any_of(roots_.begin(), roots_.end(), [&](const Root& root) { return root.url == one.url(); });
        if (isRoot) folderAccess_.push_back(std::move(one));
    }
}

FileIndex::~FileIndex() {
    // The warming globs the instances, and results are freed late: both end before the instances do.
    if (warming_.joinable()) {
        warming_.request_stop();
        warming_.join();
    }
    {
        std::lock_guard lock(releaseMutex_);
        if (releasing_.joinable()) releasing_.join();
    }
    for (const Root& root : roots_) fff_destroy(root.handle);
}

void FileIndex::waitForInitialScan(std::stop_token stop) {
    // Each poll lets the library wait up to one interval itself, so a scan that ends is seen at
    // once rather than after a whole sleep; a stop is still noticed within an interval.
    constexpr auto interval = std::chrono::milliseconds(100);
    std::mutex sleepMutex;
    std::condition_variable_any sleeper;
    for (const Root& root : roots_) {
        while (!stop.stop_requested()) {
            const auto started = std::chrono::steady_clock::now();
            bool ready;
            {
                std::lock_guard lock(mutex_);
                fff::Result result(fff_wait_for_scan(root.handle, static_cast<uint64_t>(interval.count())));
                if (!result || !result->success) break;
                ready = result->int_value == 1;
            }
            if (ready) break;
            // A library that answers at once must not turn the poll into a busy loop.
            std::unique_lock lock(sleepMutex);
            sleeper.wait_until(lock, stop, started + interval, [] { return false; });
            if (stop.stop_requested()) return;
        }
    }
}

void FileIndex::catchUp() {
    std::lock_guard lock(catchUpMutex_);
    for (const Root& root : roots_) {
        // Changes that come while a scan runs wait in the watcher for the next call, since the
        // scan may already have passed them.
        if (!root.changes || fff_is_scanning(root.handle) || !root.changes->takeChanges()) continue;
        fff::Result started(fff_scan_files(root.handle));
    }
}

std::optional<FileEntry> FileIndex::entry(const Url& root, const char* path, FileEntry::Kind kind,
                                          std::uint64_t size, std::uint64_t modifiedSeconds) {
    return entry(root, rootFolderURL(root).path(), path, kind, size, modifiedSeconds);
}

std::optional<FileIndex::CheckedPath> FileIndex::checkedPath(const std::string& rootPath, const char* path) {
    if (!path || !*path) return std::nullopt;
    const std::string_view relative(path);
    if (relative.front() == '/') return std::nullopt;
    const PathPieces split(relative);
    const std::vector<std::string_view> pieces(split.begin(), split.end());
    if (pieces.empty()) return std::nullopt;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (isHidden(pieces[i]) || pieces[i] == "..") return std::nullopt;
        if (i + 1 < pieces.size() && isPackage(pieces[i])) return std::nullopt;
    }
    CheckedPath checked;
    checked.path = rootPath == "/" ? "" : rootPath;
    const std::size_t rootLength = checked.path.size();
    for (const auto piece : pieces) {
        if (!checked.joined.empty()) checked.joined += '/';
        checked.joined += piece;
        // What the standardized URL's path will be: "." names no folder.
        if (piece == ".") continue;
        checked.path += '/';
        checked.path += piece;
    }
    // Only "." pieces: the root itself.
    if (checked.path.size() == rootLength) return std::nullopt;
    if (!namesExistingFile(rootPath, checked.joined)) return std::nullopt;
    return checked;
}

bool FileIndex::plainPath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.back() == '/') return false;
    if (relative.find("//") != std::string_view::npos) return false;
    if (relative.find("\xEF\xBF\xBD") != std::string_view::npos) return false;
    const PathPieces pieces(relative);
    for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) {
        if ((*piece).starts_with('.')) return false;
        if (!piece.last() && isPackage(*piece)) return false;
    }
    return true;
}

FileEntry::Date FileIndex::modifiedDate(std::uint64_t modifiedSeconds) {
    // Beyond the clock's range (year 2262) a date says nothing useful; keep it representable.
    constexpr std::uint64_t latestSeconds = 9'000'000'000;
    return FileEntry::Date(std::chrono::seconds(static_cast<std::int64_t>(std::min(modifiedSeconds, latestSeconds))));
}

std::optional<FileEntry> FileIndex::entry(const Url& root, const std::string& rootPath,
                                          const char* path, FileEntry::Kind kind, std::uint64_t size,
                                          std::uint64_t modifiedSeconds) {
    const auto checked = checkedPath(rootPath, path);
    if (!checked) return std::nullopt;
    const bool folder = kind == FileEntry::Kind::folder;
    // A slash is kept as it is by the path encoding, so appending the joined pieces at once
    // gives the URL that appending them one by one would.
    Url url = root.appendingPathComponent(checked->joined, folder).standardized();
    const std::string prefix = rootPath == "/" ? "/" : rootPath + "/";
    const std::string urlPath = url.path();
    if (!urlPath.starts_with(prefix) || urlPath.size() <= prefix.size()) return std::nullopt;
    if (folder) return FileEntry::folder(std::move(url));
    return FileEntry(std::move(url), size, modifiedDate(modifiedSeconds), FileEntry::Kind::file);
}

void FileIndex::releaseLater(std::shared_ptr<void> held) {
    std::lock_guard lock(releaseMutex_);
    if (releasing_.joinable()) releasing_.join();
    // A result owns copies of what it lists and nothing of its instance, so freeing it takes
    // no lock: searches go on meanwhile.
    releasing_ = std::jthread([held = std::move(held)]() mutable { held.reset(); });
}

std::vector<FileEntry> FileIndex::rootEntries(std::string_view query) const {
    const std::u32string prepared = FuzzyMatcher::prepare(query);
    std::vector<FileEntry> entries;
    for (const Root& root : roots_) {
        Url url = rootFolderURL(root.url);
        if (prepared.empty() || FuzzyMatcher::score(prepared, MatchTarget(url.lastPathComponent())))
            entries.push_back(FileEntry::folder(std::move(url)));
    }
    return entries;
}

std::vector<FileEntry> FileIndex::search(std::string_view query, std::uint32_t limit) {
    catchUp();
    std::lock_guard lock(mutex_);
    return mixedSearch(query, limit);
}

std::vector<FileEntry> FileIndex::mixedSearch(std::string_view query, std::uint32_t limit) const {
    const std::string text(query);
    std::vector<FileEntry> result = rootEntries(query);
    for (const Root& root : roots_) {
        fff::MixedListing listing(fff_search_mixed(root.handle, text.c_str(), nullptr, 0, 0, limit, 0, 0));
        for (std::uint32_t i = 0; i < listing.count(); ++i) {
            const FffMixedItem* item = fff_mixed_search_result_get_item(listing.list(), i);
            if (!item) continue;
            const auto kind = item->item_type == 1 ? FileEntry::Kind::folder : FileEntry::Kind::file;
            if (auto found = entry(root.url, root.path, item->relative_path, kind, item->size, item->modified))
                result.push_back(std::move(*found));
        }
    }
    std::unordered_set<Url> seen;
    std::erase_if(result, [&](const FileEntry& one) { return !seen.insert(one.url).second; });
    return result;
}

std::vector<FileEntry> FileIndex::directorySearch(std::string_view query, int limit) {
    if (limit < 1) return {};
    catchUp();
    std::lock_guard lock(mutex_);
    const std::string text(query);
    std::vector<std::vector<FileEntry>> lists{rootEntries(query)};
    for (const Root& root : roots_) {
        auto& list = lists.emplace_back();
        fff::DirListing listing(
            fff_search_directories(root.handle, text.c_str(), nullptr, 0, 0, static_cast<std::uint32_t>(limit)));
        for (std::uint32_t i = 0; i < listing.count(); ++i) {
            const FffDirItem* item = fff_dir_search_result_get_item(listing.list(), i);
            if (!item) continue;
            if (auto found = entry(root.url, root.path, item->relative_path, FileEntry::Kind::folder, 0, 0))
                list.push_back(std::move(*found));
        }
    }
    return interleave(lists, limit);
}

std::vector<FileEntry> FileIndex::globEntries(const Root& root, const std::string& pattern, std::uint32_t offset,
                                              std::uint32_t limit, std::uint32_t* pageCount) {
    // The library's page argument counts items, so it takes the offset as it is.
    fff::GlobListing listing(fff_glob(root.handle, pattern.c_str(), nullptr, 0, offset, limit));
    if (pageCount) *pageCount = listing.count();
    std::vector<FileEntry> entries;
    for (std::uint32_t i = 0; i < listing.count(); ++i) {
        const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
        if (!item) continue;
        if (auto found = entry(root.url, root.path, item->relative_path, FileEntry::Kind::file, item->size, item->modified))
            entries.push_back(std::move(*found));
    }
    return entries;
}

std::vector<FileEntry> FileIndex::interleave(const std::vector<std::vector<FileEntry>>& lists, int limit) {
    std::vector<FileEntry> result;
    std::unordered_set<Url> taken;
    std::size_t longest = 0;
    for (const auto& list : lists) longest = std::max(longest, list.size());
    for (std::size_t i = 0; i < longest; ++i) {
        for (const auto& list : lists) {
            if (i >= list.size()) continue;
            if (taken.insert(list[i].url).second) result.push_back(list[i]);
            if (static_cast<int>(result.size()) >= limit) return result;
        }
    }
    return result;
}

} // namespace kivo
