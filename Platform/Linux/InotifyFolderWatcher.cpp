/*
 * Keeps one non-blocking inotify descriptor and a map from watch descriptor to what that watch is
 * for: a watched folder whose every event counts, or a parent that waits for missing folders or
 * watched files. arm lays down all the watches, first from the constructor and again whenever
 * takeChanges finds the layout may have changed. takeChanges drains the pending events under the
 * mutex, then either runs arm in full or, at every level, only adds trees for folders that
 * appeared. inotify gives the same folder the same wd, so arm can run again without clearing the
 * map.
 */
#include "Platform/Linux/InotifyFolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace kivo {
namespace {

// Contents coming, going or being rewritten; the folder itself going away. Reads and metadata
// changes leave the lists alone.
constexpr std::uint32_t contentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// These are added with IN_MASK_ADD to a parent that exists, so a folder still to come is seen when
// it is made or moved in.
constexpr std::uint32_t appearEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
// A file written in place, replaced by a rename, or removed.
constexpr std::uint32_t fileEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;

bool named(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

InotifyFolderWatcher::InotifyFolderWatcher(std::vector<std::filesystem::path> folders, Depth depth,
                                           std::vector<std::filesystem::path> files)
    : folders_(std::move(folders)), depth_(depth), files_(std::move(files)), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    arm();
}

InotifyFolderWatcher::~InotifyFolderWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void InotifyFolderWatcher::watch(const std::filesystem::path& folder) {
    // Without IN_MASK_ADD this replaces a narrower await or file mask; contentEvents includes
    // both.
    const int wd = inotify_add_watch(fd_, folder.c_str(), contentEvents);
    if (wd < 0) {
        // When the kernel runs out of watches or memory, part of the tree goes unseen; other
        // failures, such as a folder removed meanwhile, are simply skipped.
        if (errno == ENOSPC || errno == ENOMEM) blind_ = true;
        return;
    }
    Watch& watch = watches_[wd];
    watch.everything = true;
    // A folder moved within the tree keeps its watch; the walk of its new place renames it.
    if (depth_ == Depth::everyLevel) watch.folder = folder;
}

void InotifyFolderWatcher::watchTree(const std::filesystem::path& folder) {
    watch(folder);
    std::error_code error;
    using std::filesystem::directory_options;
    // Folders that deny permission are skipped, and any other error ends the walk; symlink_status
    // keeps links to folders from being watched.
    std::filesystem::recursive_directory_iterator it(folder, directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->symlink_status(kind).type() == std::filesystem::file_type::directory) watch(it->path());
    }
}

void InotifyFolderWatcher::awaitIn(const std::filesystem::path& parent, std::string name) {
    const int wd = inotify_add_watch(fd_, parent.c_str(), appearEvents | IN_MASK_ADD);
    if (wd < 0) return;
    auto& awaited = watches_[wd].awaited;
    if (std::find(awaited.begin(), awaited.end(), name) == awaited.end()) awaited.push_back(std::move(name));
}

void InotifyFolderWatcher::awaitFolder(const std::filesystem::path& folder) {
    // Wait for the first missing part of the path to appear.
    std::filesystem::path missing = folder.lexically_normal();
    // Example: for /a/b/c with only /a present, missing climbs to /a/b and "b" is awaited in /a.
    // Once b appears, the re-arm moves the wait down to "c" in /a/b. At the root nothing is
    // awaited.
    while (missing.has_parent_path() && missing.parent_path() != missing && !isFolder(missing.parent_path()))
        missing = missing.parent_path();
    if (missing.has_parent_path() && missing.parent_path() != missing)
        awaitIn(missing.parent_path(), missing.filename().string());
}

void InotifyFolderWatcher::watchFile(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    if (!isFolder(folder)) return awaitFolder(folder);
    // Added to what the folder is watched for already: it may also be awaiting a missing folder.
    const int wd = inotify_add_watch(fd_, folder.c_str(), fileEvents | IN_MASK_ADD);
    if (wd < 0) {
        if (errno == ENOSPC || errno == ENOMEM) blind_ = true;
        return;
    }
    auto& files = watches_[wd].files;
    if (!named(files, file.filename().c_str())) files.push_back(file.filename().string());
}

void InotifyFolderWatcher::arm() {
    if (fd_ < 0) return;
    for (const auto& folder : folders_) {
        // At one level the folder's direct subfolders are watched too, so their events also count.
        if (isFolder(folder) && depth_ == Depth::everyLevel) {
            watchTree(folder);
            continue;
        }
        if (isFolder(folder)) {
            watch(folder);
            std::error_code error;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                std::error_code kind;
                if (it->is_directory(kind)) watch(it->path());
            }
            continue;
        }
        awaitFolder(folder);
    }
    for (const auto& file : files_) watchFile(file);
}

bool InotifyFolderWatcher::isWatchedFolder(const std::filesystem::path& folder) const {
    return depth_ == Depth::oneLevel || std::find(folders_.begin(), folders_.end(), folder) != folders_.end();
}

bool InotifyFolderWatcher::takeChanges() {
    std::lock_guard lock(mutex_);
    // With no inotify instance nothing can be seen, so every call reports a change.
    if (fd_ < 0) return true;
    bool changed = false;
    // Every level: the folders that came, to be watched; a full walk only when the kernel
    // dropped events or a watched folder itself came or went.
    std::vector<std::filesystem::path> cameBelow;
    // At one level any change leads to a full arm; at every level only an overflow or the loss of
    // a watch that matters does.
    bool rearm = depth_ == Depth::oneLevel;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        // The descriptor is non-blocking, so the loop drains the queue until read reports EAGAIN.
        if (got <= 0) {
            // EAGAIN: nothing more waits. Anything else: the watcher cannot tell.
            if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Each event is followed by len bytes of name, so the next event starts past both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // IN_Q_OVERFLOW means events were dropped; IN_IGNORED means the kernel removed a
            // watch, for example because its folder was deleted.
            if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED)) {
                changed = true;
                if (event->mask & IN_Q_OVERFLOW) rearm = true;
                if (event->mask & IN_IGNORED) {
                    const auto gone = watches_.find(event->wd);
                    // The lost watch forces a re-arm if it was a listed top folder (any folder at
                    // one level) or held watched files, so these are watched or awaited anew.
                    if (gone != watches_.end() && (isWatchedFolder(gone->second.folder) || !gone->second.files.empty()))
                        rearm = true;
                    watches_.erase(event->wd);
                }
                continue;
            }
            const auto found = watches_.find(event->wd);
            if (found == watches_.end()) continue;
            const Watch& watch = found->second;
            if (watch.everything) {
                changed = true;
                // A subfolder made or moved in below needs watches of its own; it is queued here
                // and walked after the loop.
                if (depth_ == Depth::everyLevel && event->len > 0 && (event->mask & IN_ISDIR) &&
                    (event->mask & (IN_CREATE | IN_MOVED_TO)))
                    cameBelow.push_back(watch.folder / event->name);
                continue;
            }
            // Events about the watched folder itself carry no name.
            if (event->len == 0) continue;
            if (named(watch.awaited, event->name)) {
                changed = true;
                // An awaited folder that appears changes the layout, so arm watches it or awaits
                // its next missing part.
                rearm = true;
            } else if (named(watch.files, event->name)) {
                changed = true;
            }
        }
    }
    // A full arm already covers the folders in cameBelow, so they are walked separately only when
    // arm does not run.
    if (changed && rearm) {
        arm();
    } else {
        for (const auto& folder : cameBelow) watchTree(folder);
    }
    // Nothing here clears blind_, so after a refused watch every call reports a change.
    return changed || blind_;
}

} // namespace kivo
