#pragma once
// The one gateway to the file-index library: an instance per search folder, the folders that
// failed and why, and the library's results turned into entries that never leave their folder
// or reach into a package. Its operations lock one mutex and are called from worker threads;
// the name search runs its fuzzy search beside its other calls on a thread of its own, and the
// newest-files listing globs parts of its extensions on threads of their own. Handles and
// result pointers never leave it.
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Files/CreationDates.h"
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileFolderAccess.h"
#include "KivoCore/Files/FileNamePattern.h"
#include "Platform/FolderWatcher.h"
#include "Platform/Url.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kivo {

class FileIndex {
public:
    // A request for the newest files of some extensions (any letter case).
    struct CandidateGroup {
        std::vector<std::string> extensions;
        int limit;
    };

    static constexpr std::string_view creationFailed = "The file index could not be created.";
    // Watches a search folder and every folder below it.
    using WatchFolder = std::function<std::unique_ptr<FolderWatcher>(const std::string& path)>;
    // Below these no search lists anything.
    static constexpr int fuzzyLimit = 50;
    static constexpr std::uint32_t pageSize = 4096;
    static constexpr std::uint32_t maximumPerRoot = 100000;
    // The newest-files listing globs this many parts of its extensions at once.
    static constexpr std::size_t listingGlobs = 4;
    // A name listing this long is globbed again in three smaller calls.
    static constexpr std::uint32_t nameListingCap = 1024;

    // Creates one library instance per folder; failures are collected, never thrown. Access
    // objects of folders that have no instance are dropped here. The home folder is shown as
    // "~" in the rows' folders; none shows every folder in full. The newest-files listing keeps
    // the files' creation dates in `creationDates` (a fresh one when none is given). Each
    // folder's watcher from `watchFolder` tells when its index is scanned again; none: never.
    FileIndex(const std::vector<Url>& folders, std::vector<FileFolderAccess> access,
              std::optional<std::string> homeFolder, std::shared_ptr<CreationDates> creationDates = nullptr,
              const WatchFolder& watchFolder = {});
    // Ends the warming of creation dates, then destroys the instances, in root order, before
    // the access objects go.
    ~FileIndex();
    FileIndex(const FileIndex&) = delete;
    FileIndex& operator=(const FileIndex&) = delete;

    const std::map<std::string, std::string>& failedFolders() const { return failedFolders_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<FileFolderAccess>& folderAccess() const { return folderAccess_; }
    // Shown as "~" in the folders of its rows; none shows them in full.
    const std::optional<std::string>& homeFolder() const { return homeFolder_; }

    // Returns once every folder's first scan is complete or has failed, or when `stop` is requested.
    void waitForInitialScan(std::stop_token stop = {});
    // Starts a new scan, in the background, of each folder whose watcher saw a change and that
    // is not being scanned already; searches meanwhile answer from the previous scan. The
    // searches call it themselves, so a change is caught up when the index is next used rather
    // than watched for while nobody looks. May wait for a folder walk: not for the main thread.
    void catchUp();
    // Reads the creation date of every indexed file into memory once the scans are complete, so
    // that the first newest-files listing finds them there; returns when done or on `stop`.
    void warmCreationDates(std::stop_token stop = {});
    // The same on a thread of the index's own, which its end stops.
    void warmCreationDatesInBackground();
    const CreationDates& creationDates() const { return *creationDates_; }

    // The search folders whose own names match; needs no lock, the root rows never change.
    std::vector<LocalHit> rootNameHits(std::string_view query) const;
    // Files and folders whose paths match in the library's fuzzy sense; `limit` applies per folder.
    std::vector<FileEntry> search(std::string_view query, std::uint32_t limit);
    // Names that fuzzy-match, best first, at most `limit`.
    std::vector<LocalHit> localHits(std::string_view query, int limit);
    // Exact names first, then fuzzy hits, ordered by how well the name matches; at most `limit`.
    // The fuzzy search runs on a thread of its own while the names are globbed, unless
    // `overlapped` is false (the same calls one after another, for comparison).
    std::vector<LocalHit> filenameHits(std::string_view query, int limit, bool overlapped = true);
    // The newest files of each group's extensions, group after group; stops early on `stop`.
    // The extensions are globbed in up to `globs` parts at once (one glob each, on threads of
    // their own); a folder whose files of those extensions are more than `perRoot` lists the
    // first `perRoot` in the library's order, as one glob would.
    std::vector<FileEntry> files(const std::vector<CandidateGroup>& groups, std::stop_token stop = {},
                                 std::size_t globs = listingGlobs, std::uint32_t perRoot = maximumPerRoot);
    std::vector<FileEntry> files(const std::vector<std::string>& extensions, int limit, std::stop_token stop = {});
    // Folders related to the query, topped up with other folders up to `limit`.
    std::vector<FileEntry> folders(std::string_view query, int limit);

    // The entry for a path the library returned for `root`, or none when the path is empty,
    // climbs out, is absolute, is or lies inside a hidden file or folder (a name starting with
    // "."), lies inside a package or is not a name this system can have.
    static std::optional<FileEntry> entry(const Url& root, const char* path, FileEntry::Kind kind,
                                          std::uint64_t size, std::uint64_t modifiedSeconds);
    // One element of each list in turn, skipping URLs already taken, up to `limit` (at least 1).
    static std::vector<FileEntry> interleave(const std::vector<std::vector<FileEntry>>& lists, int limit);
    // The files each of the name globs finds first, at most `limit` per glob and folder, in
    // the globs' order. One listing serves the three globs of a form when it holds fewer than
    // `onePassCap` files; otherwise, or with a cap of 0, each glob is a call of its own.
    std::vector<FileEntry> nameEntries(std::string_view query, int limit, std::uint32_t onePassCap = nameListingCap);
    // The six patterns that find a file named like the query, in any letter case.
    static std::vector<std::string> namePatterns(std::string_view query);
    // The pattern listing every file with one of these extensions, in lower and upper case.
    static std::string extensionPattern(const std::vector<CandidateGroup>& groups);
    // The same files split over up to `parts` patterns, an extension's cases in one of them;
    // the one pattern when an extension holds a character the glob could read as syntax.
    // Parts hold about as many files each by what `listed` says an extension had last time.
    static std::vector<std::string> extensionPatterns(const std::vector<CandidateGroup>& groups, std::size_t parts,
                                                      const std::unordered_map<std::string, std::uint64_t>& listed = {});

private:
    struct Root {
        Url url;       // as given
        void* handle;  // the library instance
        std::string path;  // of the standardized folder URL, which every entry's URL starts with
        std::unique_ptr<FolderWatcher> changes;  // none: the folder is never scanned again
    };

    std::vector<FileEntry> rootEntries(std::string_view query) const;
    // search() without the lock. The library answers concurrent searches on one instance (each
    // call holds the instance's own read lock), so this may run beside the locked calls.
    std::vector<FileEntry> mixedSearch(std::string_view query, std::uint32_t limit) const;
    // localHits() of the entries the fuzzy search found, for a prepared query that is not empty.
    std::vector<LocalHit> rankedHits(const std::u32string& prepared, const std::vector<FileEntry>& found,
                                     int limit) const;
    std::vector<FileEntry> directorySearch(std::string_view query, int limit);
    std::vector<FileEntry> globEntries(const Root& root, const std::string& pattern, std::uint32_t offset,
                                       std::uint32_t limit, std::uint32_t* pageCount = nullptr);
    static Url rootFolderURL(const Url& url);
    // entry() with the path of the root's standardized folder URL worked out once.
    static std::optional<FileEntry> entry(const Url& root, const std::string& rootPath,
                                          const char* path, FileEntry::Kind kind, std::uint64_t size,
                                          std::uint64_t modifiedSeconds);
    static std::vector<FileNamePattern> nameForms(std::string_view query);
    // A path of the library that passes the rules of entry(): joined as given, and the path
    // of the standardized URL entry() would make.
    struct CheckedPath {
        std::string joined;
        std::string path;
    };
    static std::optional<CheckedPath> checkedPath(const std::string& rootPath, const char* path);
    // A path checkedPath() passes as it is: its entry's path is the root's path, a slash and it.
    static bool plainPath(std::string_view relative);
    static FileEntry::Date modifiedDate(std::uint64_t modifiedSeconds);
    // Frees library results (whatever `held` owns) on a thread of its own, so the caller need
    // not wait for a long listing to be freed; the previous one is waited for first.
    void releaseLater(std::shared_ptr<void> held);

    // Recursive: the name searches are built on the raw searches, which lock too.
    mutable std::recursive_mutex mutex_;
    std::mutex catchUpMutex_;  // one look at the watchers at a time
    std::vector<FileFolderAccess> folderAccess_;  // declared first: outlives the instances
    std::vector<Root> roots_;
    std::vector<Command> rootCommands_;
    std::map<std::string, std::string> failedFolders_;
    std::optional<std::string> homeFolder_;
    std::shared_ptr<CreationDates> creationDates_;
    // The files of each extension (lower case) the last newest-files listing that asked for it had.
    std::unordered_map<std::string, std::uint64_t> listedPerExtension_;
    std::jthread warming_;
    std::mutex releaseMutex_;  // guards releasing_
    std::jthread releasing_;
};

} // namespace kivo
