#include "KivoCore/Files/CreationDates.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <thread>

namespace kivo {

namespace {

constexpr unsigned identityMask = STATX_TYPE | STATX_INO | STATX_CTIME | STATX_MTIME;

CreationDates::Created birth(const struct statx& info) {
    if (!(info.stx_mask & STATX_BTIME)) return std::nullopt;
    return FileEntry::Date(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
}

} // namespace

// Local file systems whose folders' change times move on with every link, unlink and rename.
bool CreationDates::keepsChangeTimes(const char* path) {
    constexpr std::array<unsigned long, 5> known{EXT4_SUPER_MAGIC, BTRFS_SUPER_MAGIC, XFS_SUPER_MAGIC, TMPFS_MAGIC,
                                                 F2FS_SUPER_MAGIC};
    struct statfs info {};
    return ::statfs(path, &info) == 0 &&
           std::find(known.begin(), known.end(), static_cast<unsigned long>(info.f_type)) != known.end();
}

CreationDates::CreationDates(Now now, Reader reader, std::chrono::nanoseconds settle)
    : now_(now ? std::move(now) : Now([] { return std::chrono::system_clock::now(); })),
      reader_(reader ? std::move(reader) : Reader(readFromDisk)),
      settle_(settle) {}

CreationDates::Reading CreationDates::readFromDisk(const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BTIME, &info) != 0) return {};
    if (!(info.stx_mask & STATX_TYPE)) return {birth(info), false};
    if (!S_ISLNK(info.stx_mode)) return {birth(info), true};
    // What a link points at can be replaced without its folder changing.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0) return {};
    return {birth(info), false};
}

void CreationDates::check(const std::string& path, Folder& folder, std::uint64_t call) {
    folder.checkedIn = call;
    const char* const where = path.empty() ? "/" : path.c_str();
    struct statx info {};
    const bool read = ::statx(AT_FDCWD, where, 0, identityMask, &info) == 0 &&
                      (info.stx_mask & identityMask) == identityMask && S_ISDIR(info.stx_mode);
    std::optional<Identity> identity;
    if (read)
        identity = Identity{info.stx_dev_major,        info.stx_dev_minor,        info.stx_ino,
                            info.stx_ctime.tv_sec,     info.stx_mtime.tv_sec,     info.stx_ctime.tv_nsec,
                            info.stx_mtime.tv_nsec};
    if (!identity || identity != folder.identity) {
        folder.text.clear();
        folder.names.clear();
        folder.sorted = true;
        ++folder.epoch;
        folder.identity = identity;
        folder.trustedFileSystem = identity && keepsChangeTimes(where);
    }
    if (!folder.trustedFileSystem) {
        folder.trusted = false;
        return;
    }
    const FileEntry::Date changed(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(identity->changedSeconds) + std::chrono::nanoseconds(identity->changedNanoseconds)));
    folder.trusted = changed + settle_ <= now_();
}

std::optional<std::int64_t> CreationDates::remembered(Folder& folder, std::string_view name) {
    const auto text = [&folder](const Name& one) { return std::string_view(folder.text).substr(one.offset, one.length); };
    if (!folder.sorted) {
        std::sort(folder.names.begin(), folder.names.end(), [&](const Name& a, const Name& b) { return text(a) < text(b); });
        folder.sorted = true;
    }
    const auto found = std::lower_bound(folder.names.begin(), folder.names.end(), name,
                                        [&](const Name& one, std::string_view wanted) { return text(one) < wanted; });
    if (found == folder.names.end() || text(*found) != name) return std::nullopt;
    return found->created;
}

std::uint64_t CreationDates::newPass() {
    std::lock_guard lock(mutex_);
    return ++calls_;
}

void CreationDates::date(std::span<File> files, unsigned threads, std::uint64_t pass) {
    struct Miss {
        std::size_t index;
        Folder* folder;  // none when nothing read may be remembered
        std::uint64_t epoch;
    };
    std::vector<Miss> misses;
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t call = pass != 0 ? pass : ++calls_;
        Folder* folder = nullptr;
        std::string_view folderPath;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string_view path = files[i].path;
            const auto slash = path.rfind('/');
            if (slash == std::string_view::npos) {
                misses.push_back({i, nullptr, 0});
                continue;
            }
            if (!folder || path.substr(0, slash) != folderPath) {
                folderPath = path.substr(0, slash);
                auto found = folders_.find(folderPath);
                if (found == folders_.end()) found = folders_.emplace(std::string(folderPath), Folder{}).first;
                folder = &found->second;
                if (folder->checkedIn != call) check(found->first, *folder, call);
            }
            if (folder->trusted)
                if (const auto created = remembered(*folder, path.substr(slash + 1))) {
                    files[i].created = *created == noDate ? Created() : Created(FileEntry::Date(FileEntry::Date::duration(*created)));
                    continue;
                }
            misses.push_back({i, folder->trusted ? folder : nullptr, folder->epoch});
        }
    }
    if (misses.empty()) return;

    // Read without the lock: a file system call each, spread over a few threads when many.
    std::vector<Reading> readings(misses.size());
    const auto readRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) readings[i] = reader_(std::string(files[misses[i].index].path));
    };
    constexpr std::size_t perThread = 512;
    const std::size_t workers = std::min<std::size_t>(
        {std::max(1u, threads), std::max(1u, std::thread::hardware_concurrency()), misses.size() / perThread});
    if (workers <= 1) {
        readRange(0, misses.size());
    } else {
        std::vector<std::jthread> pool;
        const std::size_t share = (misses.size() + workers - 1) / workers;
        for (std::size_t t = 1; t < workers; ++t)
            pool.emplace_back(readRange, std::min(misses.size(), t * share), std::min(misses.size(), (t + 1) * share));
        readRange(0, std::min(misses.size(), share));
    }

    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < misses.size(); ++i) {
        const Miss& miss = misses[i];
        files[miss.index].created = readings[i].created;
        // A folder checked again since, and found changed, has a new epoch: this reading is stale for it.
        if (!miss.folder || !readings[i].lasting || miss.folder->epoch != miss.epoch || !miss.folder->trusted) continue;
        const std::string_view path = files[miss.index].path;
        const std::string_view name = path.substr(path.rfind('/') + 1);
        const auto created = readings[i].created ? readings[i].created->time_since_epoch().count() : noDate;
        miss.folder->names.push_back({static_cast<std::uint32_t>(miss.folder->text.size()),
                                      static_cast<std::uint32_t>(name.size()), created});
        miss.folder->text += name;
        miss.folder->sorted = false;
    }
}

void CreationDates::fill(const std::vector<std::string>& paths, std::stop_token stop) {
    constexpr std::size_t batch = 4096;
    std::vector<File> files;
    for (std::size_t start = 0; start < paths.size() && !stop.stop_requested(); start += batch) {
        files.clear();
        for (std::size_t i = start; i < std::min(paths.size(), start + batch); ++i) files.push_back({paths[i], {}});
        date(files, 1);
    }
}

std::size_t CreationDates::size() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [path, folder] : folders_) count += folder.names.size();
    return count;
}

std::size_t CreationDates::memoryBytes() const {
    std::lock_guard lock(mutex_);
    // A map node holds the key, the folder and a next pointer and cached hash; each allocation
    // carries a word of the allocator's own.
    constexpr std::size_t node = sizeof(std::string) + sizeof(Folder) + 2 * sizeof(void*) + sizeof(std::size_t);
    std::size_t bytes = folders_.bucket_count() * sizeof(void*);
    for (const auto& [path, folder] : folders_) {
        bytes += node + (path.capacity() > 15 ? path.capacity() + 1 + sizeof(void*) : 0);
        if (folder.text.capacity() > 15) bytes += folder.text.capacity() + 1 + sizeof(void*);
        if (folder.names.capacity() > 0) bytes += folder.names.capacity() * sizeof(Name) + sizeof(void*);
    }
    return bytes;
}

} // namespace kivo
