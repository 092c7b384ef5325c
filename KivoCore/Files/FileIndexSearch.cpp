// The name searches on top of the index's raw library calls: search-folder names, fuzzy hits,
// exact file names, the newest files of some extensions and folders related to a query.
#include "KivoCore/Files/FileIndex.h"

#include "KivoCore/Files/FileNameMatch.h"
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTarget.h"
#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace kivo {

namespace {

std::string pieceFor(char32_t scalar) {
    const std::u32string one(1, scalar);
    const std::u32string lower = text::toScalars(text::lowercased(text::fromScalars(one)));
    const std::u32string upper = text::toScalars(text::uppercased(text::fromScalars(one)));
    if (lower != upper && lower.size() == 1 && upper.size() == 1) return "[" + text::fromScalars(lower + upper) + "]";
    if (std::u32string_view(U"\\*?[]{}").find(scalar) != std::u32string_view::npos) return "\\" + text::fromScalars(one);
    return text::fromScalars(one);
}

std::string patternBase(std::string_view form) {
    std::string body = "**/";
    for (char32_t scalar : text::toScalars(form)) body += pieceFor(scalar);
    return body;
}

// The later of creation and modification; the modification date when creation is unknown.
FileEntry::Date recency(const FileEntry& entry) {
    struct statx info {};
    if (::statx(AT_FDCWD, entry.url.path().c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return entry.modified;
    const FileEntry::Date created(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
    return created >= entry.modified ? created : entry.modified;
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
    const std::string composed = text::nfc(query);
    const std::string decomposed = text::nfd(query);
    // Equal forms would only find the same files a second time.
    for (const std::string* form : {&composed, &decomposed}) {
        if (form == &decomposed && decomposed == composed) break;
        const std::string base = patternBase(*form);
        patterns.insert(patterns.end(), {base, base + ".*", base + "*"});
    }
    return patterns;
}

std::vector<LocalHit> FileIndex::filenameHits(std::string_view query, int limit) {
    if (limit <= 0) return {};
    std::lock_guard lock(mutex_);
    const int wider = std::max(limit, fuzzyLimit);
    const auto patterns = namePatterns(query);

    std::vector<FileEntry> found;
    for (const Root& root : roots_)
        for (const std::string& pattern : patterns) {
            auto entries = globEntries(root, pattern, 0, static_cast<std::uint32_t>(limit));
            found.insert(found.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        }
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

    std::map<std::string, std::size_t> groupOf;
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (const auto& extension : groups[i].extensions) groupOf.emplace(text::lowercased(extension), i);
    const std::string pattern = extensionPattern(groups);

    struct Gathered {
        std::vector<std::pair<FileEntry, FileEntry::Date>> list;
        std::unordered_set<Url> taken;
    };
    std::vector<Gathered> gathered(groups.size());

    std::lock_guard lock(mutex_);
    for (const Root& root : roots_) {
        fff::Result(fff_wait_for_scan(root.handle, 3000));
        // The library globs the whole index on every call whatever the offset, so one call per
        // root lists it all; its items become entries a page at a time, cut after each page.
        fff::GlobListing listing(fff_glob(root.handle, pattern.c_str(), nullptr, 0, 0, maximumPerRoot));
        const std::uint32_t count = listing.count();
        for (std::uint32_t start = 0; start < count && !stop.stop_requested(); start += pageSize) {
            const std::uint32_t end = std::min(count, start + pageSize);
            for (std::uint32_t i = start; i < end; ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item) continue;
                auto entry = FileIndex::entry(root.url, item->relative_path, FileEntry::Kind::file, item->size,
                                              item->modified);
                if (!entry) continue;
                const auto group = groupOf.find(text::lowercased(entry->url.pathExtension()));
                if (group == groupOf.end()) continue;
                Gathered& into = gathered[group->second];
                if (!into.taken.insert(entry->url).second) continue;
                const auto when = recency(*entry);
                into.list.emplace_back(std::move(*entry), when);
            }
            // Cut after every page, so our entries stay at the groups' limits plus one page.
            for (std::size_t i = 0; i < groups.size(); ++i) {
                auto& list = gathered[i].list;
                std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                    return a.second != b.second ? a.second > b.second : a.first.url.path() < b.first.url.path();
                });
                if (list.size() > static_cast<std::size_t>(groups[i].limit))
                    list.erase(list.begin() + groups[i].limit, list.end());
                gathered[i].taken.clear();
                for (const auto& [entry, unused] : list) gathered[i].taken.insert(entry.url);
            }
        }
        if (stop.stop_requested()) break;
    }

    std::vector<FileEntry> result;
    for (auto& group : gathered)
        for (auto& [entry, unused] : group.list) result.push_back(std::move(entry));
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
