// The name searches on top of the index's raw library calls: search-folder names, fuzzy hits,
// exact file names, the newest files of some extensions and folders related to a query.
#include "KivoCore/Files/FileIndex.h"

#include "KivoCore/Files/FileNameMatch.h"
#include "KivoCore/Files/FileNamePattern.h"
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTarget.h"
#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace kivo {

namespace {

// The later of creation and modification; the modification date when creation is unknown.
FileEntry::Date recency(const FileEntry& entry, const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return entry.modified;
    const FileEntry::Date created(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
    return created >= entry.modified ? created : entry.modified;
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

bool newerFirst(const FileIndex::Dated& a, const FileIndex::Dated& b) {
    return a.when != b.when ? a.when > b.when : a.path < b.path;
}

// Creation dates take a system call each; large pages spread them over a few threads.
void dateByRecency(std::vector<FileIndex::Dated>& page) {
    constexpr std::size_t perThread = 512;
    const std::size_t threads =
        std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), page.size() / perThread});
    const auto date = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) page[i].when = recency(page[i].entry, page[i].path);
    };
    if (threads <= 1) return date(0, page.size());
    std::vector<std::jthread> workers;
    const std::size_t share = (page.size() + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(date, std::min(page.size(), t * share), std::min(page.size(), (t + 1) * share));
    date(0, std::min(page.size(), share));
}

// Pieces between characters that are neither letters nor numbers.
std::vector<std::string> letterNumberWords(std::string_view query) {
    std::vector<std::string> words;
    std::u32string current;
    for (char32_t c : text::toScalars(query)) {
        if (text::isLetter(c) || text::isNumber(c)) {
            current.push_back(c);
        } else if (!current.empty()) {
            words.push_back(text::fromScalars(current));
            current.clear();
        }
    }
    if (!current.empty()) words.push_back(text::fromScalars(current));
    return words;
}

} // namespace

std::vector<LocalHit> FileIndex::rootNameHits(std::string_view query) const {
    const std::u32string prepared = FuzzyMatcher::prepare(query);
    if (prepared.empty()) return {};
    std::vector<LocalHit> hits;
    for (const Command& command : rootCommands_)
        if (auto score = FuzzyMatcher::score(prepared, MatchTarget(command.title()))) hits.push_back({command, *score});
    std::stable_sort(hits.begin(), hits.end(), [](const LocalHit& a, const LocalHit& b) {
        return a.score != b.score ? a.score > b.score : a.command.id() < b.command.id();
    });
    return hits;
}

std::vector<LocalHit> FileIndex::localHits(std::string_view query, int limit) {
    const std::u32string prepared = FuzzyMatcher::prepare(query);
    if (prepared.empty() || limit <= 0) return {};
    std::vector<LocalHit> hits;
    for (const FileEntry& entry : search(query, fuzzyLimit))
        if (auto score = FuzzyMatcher::score(prepared, MatchTarget(entry.url.lastPathComponent())))
            hits.push_back({Command(entry, homeFolder_), *score});
    std::stable_sort(hits.begin(), hits.end(), [](const LocalHit& a, const LocalHit& b) {
        return a.score != b.score ? a.score > b.score : a.command.title() < b.command.title();
    });
    if (hits.size() > static_cast<std::size_t>(limit)) hits.erase(hits.begin() + limit, hits.end());
    return hits;
}

std::vector<std::string> FileIndex::namePatterns(std::string_view query) {
    std::vector<std::string> patterns;
    for (const FileNamePattern& form : nameForms(query)) {
        const std::string base = form.glob();
        patterns.insert(patterns.end(), {base, base + ".*", base + "*"});
    }
    return patterns;
}

std::vector<FileNamePattern> FileIndex::nameForms(std::string_view query) {
    const std::string composed = text::nfc(query);
    const std::string decomposed = text::nfd(query);
    // Equal forms would only find the same files a second time.
    if (decomposed == composed) return {FileNamePattern(composed)};
    return {FileNamePattern(composed), FileNamePattern(decomposed)};
}

std::vector<FileEntry> FileIndex::nameEntries(std::string_view query, int limit, std::uint32_t onePassCap) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    const auto cap = static_cast<std::uint32_t>(limit);
    std::vector<FileEntry> found;
    const auto add = [&](std::vector<FileEntry>&& entries) {
        found.insert(found.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    };
    for (const Root& root : roots_)
        for (const FileNamePattern& form : nameForms(query)) {
            const std::string base = form.glob();
            // `name*` finds everything `name` and `name.*` find; when all of it fits one listing,
            // each glob's first `limit` files are picked from it in the library's order.
            if (onePassCap > 0) {
                fff::GlobListing listing(fff_glob(root.handle, (base + "*").c_str(), nullptr, 0, 0, onePassCap));
                if (listing.count() < onePassCap) {
                    std::vector<FileEntry> named, extended, longer;
                    std::uint32_t namedCount = 0, extendedCount = 0, longerCount = 0;
                    for (std::uint32_t i = 0; i < listing.count(); ++i) {
                        const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                        const auto fit = item && item->relative_path ? form.fit(item->relative_path)
                                                                     : FileNamePattern::Fit::none;
                        const bool inNamed = fit == FileNamePattern::Fit::name && namedCount++ < cap;
                        const bool inExtended = fit == FileNamePattern::Fit::nameAndExtension && extendedCount++ < cap;
                        const bool inLonger = longerCount++ < cap;
                        if (!item || (!inNamed && !inExtended && !inLonger)) continue;
                        auto entry = FileIndex::entry(root.url, item->relative_path, FileEntry::Kind::file, item->size,
                                                      item->modified);
                        if (!entry) continue;
                        if (inNamed) named.push_back(*entry);
                        if (inExtended) extended.push_back(*entry);
                        if (inLonger) longer.push_back(std::move(*entry));
                    }
                    add(std::move(named));
                    add(std::move(extended));
                    add(std::move(longer));
                    continue;
                }
            }
            for (const std::string& pattern : {base, base + ".*", base + "*"}) add(globEntries(root, pattern, 0, cap));
        }
    return found;
}

std::vector<LocalHit> FileIndex::filenameHits(std::string_view query, int limit) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    const int wider = std::max(limit, fuzzyLimit);

    std::vector<FileEntry> found = nameEntries(query, limit);
    auto folders = directorySearch(query, wider);
    found.insert(found.end(), std::make_move_iterator(folders.begin()), std::make_move_iterator(folders.end()));

    std::vector<FileEntry> exact;
    std::unordered_set<FileEntry> seen;
    for (FileEntry& entry : found)
        if (FileNameMatch::strength(query, entry.url.lastPathComponent()) == FileNameMatch::Strength::exact &&
            seen.insert(entry).second)
            exact.push_back(std::move(entry));

    std::set<std::string> rootPaths;
    for (const Root& root : roots_) rootPaths.insert(rootFolderURL(root.url).path());
    const auto isRoot = [&](const FileEntry& entry) {
        return entry.kind == FileEntry::Kind::folder && rootPaths.contains(entry.url.path());
    };
    std::stable_sort(exact.begin(), exact.end(), [&](const FileEntry& a, const FileEntry& b) {
        if (isRoot(a) != isRoot(b)) return isRoot(a);
        return a.url.path() < b.url.path();
    });

    std::vector<LocalHit> hits;
    for (const FileEntry& entry : exact) hits.push_back({Command(entry, homeFolder_), 1000});
    for (LocalHit& hit : localHits(query, wider)) hits.push_back(std::move(hit));
    std::unordered_set<std::string> ids;
    std::erase_if(hits, [&](const LocalHit& hit) { return !ids.insert(hit.command.id()).second; });

    const std::string typed = text::nfc(text::lowercased(text::trimmed(query)));
    const auto tier = [&](const LocalHit& hit) {
        if (FileNameMatch::strength(query, hit.command.title()) == FileNameMatch::Strength::exact) return 2;
        return text::nfc(text::lowercased(hit.command.title())).starts_with(typed) ? 1 : 0;
    };
    std::vector<std::pair<int, LocalHit>> ranked;
    for (LocalHit& hit : hits) ranked.emplace_back(tier(hit), std::move(hit));
    // Stable: equal tiers and scores keep their position.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.score > b.second.score;
    });
    hits.clear();
    for (auto& [unused, hit] : ranked) {
        if (static_cast<int>(hits.size()) == limit) break;
        hits.push_back(std::move(hit));
    }
    return hits;
}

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

    std::vector<std::vector<Dated>> kept(groups.size());
    std::vector<std::unordered_set<Url>> taken(groups.size());
    std::vector<Dated> page;
    std::vector<std::size_t> pageGroups;
    std::string extension;

    std::lock_guard lock(mutex_);
    for (const Root& root : roots_) {
        fff::Result(fff_wait_for_scan(root.handle, 3000));
        const std::string rootPath = rootFolderURL(root.url).path();
        // The library globs the whole index on every call whatever the offset, so one call per
        // root lists it all; its items become entries a page at a time, cut after each page.
        fff::GlobListing listing(fff_glob(root.handle, pattern.c_str(), nullptr, 0, 0, maximumPerRoot));
        const std::uint32_t count = listing.count();
        for (std::uint32_t start = 0; start < count && !stop.stop_requested(); start += pageSize) {
            const std::uint32_t end = std::min(count, start + pageSize);
            page.clear();
            pageGroups.clear();
            for (std::uint32_t i = start; i < end; ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item || !item->relative_path) continue;
                // Only files of a wanted extension become entries; the name the library gave is
                // the entry's last component, so its extension decides as well as the URL's.
                lowercasedExtension(item->relative_path, extension);
                const auto group = groupOf.find(extension);
                if (group == groupOf.end()) continue;
                auto entry = FileIndex::entry(root.url, rootPath, item->relative_path, FileEntry::Kind::file,
                                              item->size, item->modified);
                if (!entry) continue;
                std::string path = entry->url.path();
                page.push_back({std::move(*entry), std::move(path), {}});
                pageGroups.push_back(group->second);
            }
            dateByRecency(page);
            for (std::size_t i = 0; i < page.size(); ++i) {
                const std::size_t group = pageGroups[i];
                if (taken[group].insert(page[i].entry.url).second) kept[group].push_back(std::move(page[i]));
            }
            // Cut after every page, so our entries stay at the groups' limits plus one page.
            for (std::size_t i = 0; i < groups.size(); ++i) {
                auto& list = kept[i];
                if (list.size() <= static_cast<std::size_t>(groups[i].limit)) continue;
                const auto limit = list.begin() + groups[i].limit;
                std::nth_element(list.begin(), limit - 1, list.end(), newerFirst);
                list.erase(limit, list.end());
                taken[i].clear();
                for (const Dated& one : list) taken[i].insert(one.entry.url);
            }
        }
        if (stop.stop_requested()) break;
    }

    std::vector<FileEntry> result;
    for (auto& list : kept) {
        std::sort(list.begin(), list.end(), newerFirst);
        for (Dated& one : list) result.push_back(std::move(one.entry));
    }
    return result;
}

std::vector<FileEntry> FileIndex::files(const std::vector<std::string>& extensions, int limit, std::stop_token stop) {
    return files(std::vector<CandidateGroup>{{extensions, limit}}, stop);
}

std::vector<FileEntry> FileIndex::folders(std::string_view query, int limit) {
    if (limit < 1) return {};
    std::vector<std::string> terms{std::string(query)};
    for (const std::string& word : letterNumberWords(query)) {
        if (text::toScalars(word).size() <= 2) continue;
        if (terms.size() == 7) break;
        terms.push_back(word);
    }
    std::vector<std::vector<FileEntry>> lists;
    for (const auto& term : terms) lists.push_back(directorySearch(term, limit));
    const auto matched = interleave(lists, limit);
    return interleave({matched, directorySearch("", limit)}, limit);
}

} // namespace kivo
