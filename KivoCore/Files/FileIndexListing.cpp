// The newest files of some extensions. Every file of those extensions is dated, but only the
// few that make a group's cut become entries: the rest never get a URL.
#include "KivoCore/Files/FileIndex.h"
#include "KivoCore/Files/FileNameMatch.h"

#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <algorithm>
#include <unordered_map>
#include <memory>

namespace kivo {

namespace {

// A file of a wanted extension, by the path its entry will have; the entry is made once the
// file has made its group's cut, while the library's item is still alive.
struct Candidate {
    std::string_view path;  // in the call's PathStore
    FileEntry::Date modified;
    FileEntry::Date when{};
    const FffFileItem* item = nullptr;
    std::optional<FileEntry> entry;
};

// The paths of one call's candidates, back to back in large blocks that never move, so a
// candidate costs no allocation of its own.
class PathStore {
public:
    std::string_view add(std::string_view prefix, std::string_view rest) {
        const std::size_t size = prefix.size() + 1 + rest.size();
        if (blocks_.empty() || used_ + size > blockSize_) {
            blocks_.push_back(std::make_unique<char[]>(std::max(blockSize_, size)));
            used_ = 0;
        }
        char* start = blocks_.back().get() + used_;
        std::copy(prefix.begin(), prefix.end(), start);
        start[prefix.size()] = '/';
        std::copy(rest.begin(), rest.end(), start + prefix.size() + 1);
        used_ += size;
        return {start, size};
    }

private:
    static constexpr std::size_t blockSize_ = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
};

// The paths a group has taken: open addressing over views into the PathStore; emptied at once
// by moving to a new round rather than clearing every slot.
class TakenPaths {
public:
    void clear() { ++round_; used_ = 0; }
    // False when the path was taken already.
    bool insert(std::string_view path) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        return place(path, std::hash<std::string_view>{}(path));
    }

private:
    struct Slot {
        std::string_view path;
        std::size_t hash = 0;
        std::uint64_t round = 0;
    };
    bool place(std::string_view path, std::size_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.round != round_) {
                slot = {path, hash, round_};
                ++used_;
                return true;
            }
            if (slot.hash == hash && slot.path == path) return false;
        }
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const std::uint64_t previous = round_++;
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.round == previous) place(slot.path, slot.hash);
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::uint64_t round_ = 1;
};

bool newerFirst(const Candidate& a, const Candidate& b) {
    return a.when != b.when ? a.when > b.when : a.path < b.path;
}

// The extension of a path's last component in lower case, into `out`; empty when it has none.
void lowercasedExtension(std::string_view path, std::string& out) {
    const std::string_view raw = FileNameMatch::pathExtension(path);
    if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        out = text::lowercased(raw);
        return;
    }
    out.assign(raw);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

} // namespace

std::string FileIndex::extensionPattern(const std::vector<CandidateGroup>& groups) {
    std::string list;
    for (const auto& group : groups)
        for (const auto& extension : group.extensions) {
            if (!list.empty()) list += ',';
            list += text::lowercased(extension) + "," + text::uppercased(extension);
        }
    return "**/*.{" + list + "}";
}

std::vector<FileEntry> FileIndex::files(const std::vector<CandidateGroup>& all, std::stop_token stop) {
    std::vector<CandidateGroup> groups;
    for (const auto& group : all)
        if (group.limit > 0 && !group.extensions.empty()) groups.push_back(group);
    if (groups.empty()) return {};

    std::unordered_map<std::string, std::size_t> groupOf;
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (const auto& extension : groups[i].extensions) groupOf.emplace(text::lowercased(extension), i);
    const std::string pattern = extensionPattern(groups);

    std::vector<std::vector<Candidate>> kept(groups.size());
    std::vector<TakenPaths> taken(groups.size());
    PathStore store;
    std::vector<Candidate> page;
    std::vector<std::size_t> pageGroups;
    std::vector<CreationDates::File> dates;
    std::string extension;

    // Freeing a listing of many files takes a while: it is done once the entries are made.
    auto listings = std::make_shared<std::vector<std::unique_ptr<fff::GlobListing>>>();
    std::unique_lock lock(mutex_);
    for (const Root& root : roots_) {
        fff::Result(fff_wait_for_scan(root.handle, 3000));
        const std::string& rootPath = root.path;
        // The library globs the whole index on every call whatever the offset, so one call per
        // root lists it all; its items are dated a page at a time, cut after each page.
        const fff::GlobListing& listing = *listings->emplace_back(
            std::make_unique<fff::GlobListing>(fff_glob(root.handle, pattern.c_str(), nullptr, 0, 0, maximumPerRoot)));
        const std::uint32_t count = listing.count();
        for (std::uint32_t start = 0; start < count && !stop.stop_requested(); start += pageSize) {
            const std::uint32_t end = std::min(count, start + pageSize);
            page.clear();
            pageGroups.clear();
            for (std::uint32_t i = start; i < end; ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item || !item->relative_path) continue;
                // The library's name is the entry's last component, so its extension decides.
                lowercasedExtension(item->relative_path, extension);
                const auto found = groupOf.find(extension);
                if (found == groupOf.end()) continue;
                const std::size_t group = found->second;
                const std::string_view relative(item->relative_path);
                std::string_view path;
                if (plainPath(relative)) {
                    path = store.add(rootPath == "/" ? "" : rootPath, relative);
                } else if (const auto checked = checkedPath(rootPath, item->relative_path)) {
                    path = store.add(std::string_view(checked->path).substr(0, checked->path.rfind('/')),
                                     std::string_view(checked->path).substr(checked->path.rfind('/') + 1));
                } else {
                    continue;
                }
                page.push_back({path, modifiedDate(item->modified), {}, item, std::nullopt});
                pageGroups.push_back(group);
            }
            // The later of creation and modification; the modification date when creation is unknown.
            dates.clear();
            for (const Candidate& one : page) dates.push_back({one.path, std::nullopt});
            creationDates_->date(dates);
            for (std::size_t i = 0; i < page.size(); ++i)
                page[i].when = dates[i].created && *dates[i].created >= page[i].modified ? *dates[i].created : page[i].modified;
            for (std::size_t i = 0; i < page.size(); ++i) {
                const std::size_t group = pageGroups[i];
                if (taken[group].insert(page[i].path)) kept[group].push_back(std::move(page[i]));
            }
            // Cut after every page, so what is kept stays at the groups' limits plus one page.
            for (std::size_t i = 0; i < groups.size(); ++i) {
                auto& list = kept[i];
                if (list.size() <= static_cast<std::size_t>(groups[i].limit)) continue;
                const auto limit = list.begin() + groups[i].limit;
                std::nth_element(list.begin(), limit - 1, list.end(), newerFirst);
                list.erase(limit, list.end());
                taken[i].clear();
                for (const Candidate& one : list) taken[i].insert(one.path);
            }
        }
        // The listing goes with this root: what made the cut from it becomes entries now.
        for (auto& list : kept) {
            for (Candidate& one : list)
                if (one.item) {
                    one.entry = entry(root.url, rootPath, one.item->relative_path, FileEntry::Kind::file,
                                      one.item->size, one.item->modified);
                    one.item = nullptr;
                }
            // Never the case: entry() and checkedPath() share their rules.
            std::erase_if(list, [](const Candidate& one) { return !one.entry; });
        }
        if (stop.stop_requested()) break;
    }
    lock.unlock();
    releaseLater(std::move(listings));

    std::vector<FileEntry> result;
    for (auto& list : kept) {
        std::sort(list.begin(), list.end(), newerFirst);
        for (Candidate& one : list) result.push_back(std::move(*one.entry));
    }
    return result;
}

void FileIndex::warmCreationDates(std::stop_token stop) {
    waitForInitialScan(stop);
    for (const Root& root : roots_) {
        if (stop.stop_requested()) return;
        std::vector<std::string> paths;
        {
            std::lock_guard lock(mutex_);
            const std::string& rootPath = root.path;
            fff::GlobListing listing(fff_glob(root.handle, "**/*", nullptr, 0, 0, maximumPerRoot));
            paths.reserve(listing.count());
            for (std::uint32_t i = 0; i < listing.count(); ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item || !item->relative_path) continue;
                if (auto checked = checkedPath(rootPath, item->relative_path)) paths.push_back(std::move(checked->path));
            }
        }
        // The file system is read without the index's lock, so searches go on meanwhile.
        creationDates_->fill(paths, stop);
    }
}

void FileIndex::warmCreationDatesInBackground() {
    warming_ = std::jthread([this](std::stop_token stop) { warmCreationDates(stop); });
}

std::vector<FileEntry> FileIndex::files(const std::vector<std::string>& extensions, int limit, std::stop_token stop) {
    return files(std::vector<CandidateGroup>{{extensions, limit}}, stop);
}

} // namespace kivo
