// The newest files of some extensions. Every file of those extensions is dated, but only the
// few that make a group's cut become entries: the rest never get a URL.
#include "KivoCore/Files/FileIndex.h"

#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace kivo {

namespace {

// A file of a wanted extension, by the path its entry will have; the entry is made once the
// file has made its group's cut, while the library's item is still alive.
struct Candidate {
    std::string path;
    FileEntry::Date modified;
    FileEntry::Date when{};
    const FffFileItem* item = nullptr;
    std::optional<FileEntry> entry;
};

// The later of creation and modification; the modification date when creation is unknown.
FileEntry::Date recency(const std::string& path, FileEntry::Date modified) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return modified;
    const FileEntry::Date created(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
    return created >= modified ? created : modified;
}

// Creation dates take a system call each; large pages spread them over a few threads.
void date(std::vector<Candidate>& page) {
    constexpr std::size_t perThread = 512;
    const std::size_t threads =
        std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), page.size() / perThread});
    const auto dateRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) page[i].when = recency(page[i].path, page[i].modified);
    };
    if (threads <= 1) return dateRange(0, page.size());
    std::vector<std::jthread> workers;
    const std::size_t share = (page.size() + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(dateRange, std::min(page.size(), t * share), std::min(page.size(), (t + 1) * share));
    dateRange(0, std::min(page.size(), share));
}

bool newerFirst(const Candidate& a, const Candidate& b) {
    return a.when != b.when ? a.when > b.when : a.path < b.path;
}

// The extension of a path's last component in lower case, into `out`; empty when it has none.
void lowercasedExtension(std::string_view path, std::string& out) {
    out.clear();
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return;
    const std::string_view raw = last.substr(dot + 1);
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
    std::vector<std::unordered_set<std::string>> taken(groups.size());
    std::vector<Candidate> page;
    std::vector<std::size_t> pageGroups;
    std::string extension;

    std::lock_guard lock(mutex_);
    for (const Root& root : roots_) {
        fff::Result(fff_wait_for_scan(root.handle, 3000));
        const std::string rootPath = rootFolderURL(root.url).path();
        // The library globs the whole index on every call whatever the offset, so one call per
        // root lists it all; its items are dated a page at a time, cut after each page.
        fff::GlobListing listing(fff_glob(root.handle, pattern.c_str(), nullptr, 0, 0, maximumPerRoot));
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
                const auto group = groupOf.find(extension);
                if (group == groupOf.end()) continue;
                auto checked = checkedPath(rootPath, item->relative_path);
                if (!checked) continue;
                page.push_back({std::move(checked->path), modifiedDate(item->modified), {}, item, std::nullopt});
                pageGroups.push_back(group->second);
            }
            date(page);
            for (std::size_t i = 0; i < page.size(); ++i) {
                const std::size_t group = pageGroups[i];
                if (taken[group].insert(page[i].path).second) kept[group].push_back(std::move(page[i]));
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

    std::vector<FileEntry> result;
    for (auto& list : kept) {
        std::sort(list.begin(), list.end(), newerFirst);
        for (Candidate& one : list) result.push_back(std::move(*one.entry));
    }
    return result;
}

std::vector<FileEntry> FileIndex::files(const std::vector<std::string>& extensions, int limit, std::stop_token stop) {
    return files(std::vector<CandidateGroup>{{extensions, limit}}, stop);
}

} // namespace kivo
