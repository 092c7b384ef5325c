// The name searches on top of the index's raw library calls: search-folder names, fuzzy hits,
// exact file names and folders related to a query.
#include "KivoCore/Files/FileIndex.h"

#include "KivoCore/Files/FileNameMatch.h"
#include "KivoCore/Files/FileNamePattern.h"
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTarget.h"
#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <algorithm>
#include <future>
#include <set>
#include <system_error>
#include <unordered_set>

namespace kivo {

namespace {

// Pieces between characters that are neither letters nor numbers.
std::vector<std::string> letterNumberWords(std::string_view query) {
    // Each maximal run of letter or number scalars becomes one word, and runs of separators never
    // yield empty words; for example, "tax-2023 pdf" gives "tax", "2023" and "pdf".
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
    // The last run has no separator after it, so it is flushed here.
    if (!current.empty()) words.push_back(text::fromScalars(current));
    return words;
}

} // namespace

// Every root command's title is scored against the prepared query, and titles with no score are
// dropped. Ties on score sort by id, so equal scores come out in the same order on every call; a
// query that prepares to nothing returns no hits.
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

// The library's search gathers up to fuzzyLimit candidates, which rankedHits then rescores by name
// and cuts to `limit`.
std::vector<LocalHit> FileIndex::localHits(std::string_view query, int limit) {
    const std::u32string prepared = FuzzyMatcher::prepare(query);
    if (prepared.empty() || limit <= 0) return {};
    return rankedHits(prepared, search(query, fuzzyLimit), limit);
}

// Only the last path component is scored, so a folder name higher in the path does not count. Ties
// on score sort by title, and for example 8 scored hits with limit 5 keep the best 5.
std::vector<LocalHit> FileIndex::rankedHits(const std::u32string& prepared, const std::vector<FileEntry>& found,
                                            int limit) const {
    std::vector<LocalHit> hits;
    for (const FileEntry& entry : found)
        if (auto score = FuzzyMatcher::score(prepared, MatchTarget(entry.url.lastPathComponent())))
            hits.push_back({Command(entry, homeFolder_), *score});
    std::stable_sort(hits.begin(), hits.end(), [](const LocalHit& a, const LocalHit& b) {
        return a.score != b.score ? a.score > b.score : a.command.title() < b.command.title();
    });
    if (hits.size() > static_cast<std::size_t>(limit)) hits.erase(hits.begin() + limit, hits.end());
    return hits;
}

// Each name form gives three globs: the exact name, the name with any extension, and the name as a
// prefix. One form yields 3 patterns and two distinct forms yield 6.
std::vector<std::string> FileIndex::namePatterns(std::string_view query) {
    std::vector<std::string> patterns;
    for (const FileNamePattern& form : nameForms(query)) {
        const std::string base = form.glob();
        patterns.insert(patterns.end(), {base, base + ".*", base + "*"});
    }
    return patterns;
}

// Both the NFC and NFD spellings are searched, so a name stored in either normalization is found.
std::vector<FileNamePattern> FileIndex::nameForms(std::string_view query) {
    const std::string composed = text::nfc(query);
    const std::string decomposed = text::nfd(query);
    // Equal forms would only find the same files a second time.
    if (decomposed == composed) return {FileNamePattern(composed)};
    return {FileNamePattern(composed), FileNamePattern(decomposed)};
}

// Results are appended per root and per form in the order exact name, name with extension, then
// longer name. A file can appear more than once, because anything `name` finds, `name*` finds too.
std::vector<FileEntry> FileIndex::nameEntries(std::string_view query, int limit, std::uint32_t onePassCap) {
    if (limit <= 0) return {};
    catchUp();
    std::lock_guard lock(mutex_);
    // The cap applies to each glob separately, so the result can hold up to 3 × forms × roots ×
    // limit entries.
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
                // One thread: more leave the glob's wall time as it is and double its CPU, which
                // the fuzzy search running beside it can use. The listing is the same either way.
                fff::GlobListing listing(fff_glob(root.handle, (base + "*").c_str(), nullptr, 1, 0, onePassCap));
                // A listing shorter than the cap was not cut off, so it holds every `name*` match
                // and the three sublists can be carved from it. A listing that reached the cap
                // falls through to three separate globs.
                if (listing.count() < onePassCap) {
                    std::vector<FileEntry> named, extended, longer;
                    std::uint32_t namedCount = 0, extendedCount = 0, longerCount = 0;
                    for (std::uint32_t i = 0; i < listing.count(); ++i) {
                        const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                        const auto fit = item && item->relative_path ? form.fit(item->relative_path)
                                                                     : FileNamePattern::Fit::none;
                        // Because of the && short-circuit, namedCount and extendedCount only
                        // advance for items of their own fit. Every listed item came from `name*`,
                        // so each one counts toward longer, whatever its fit.
                        const bool inNamed = fit == FileNamePattern::Fit::name && namedCount++ < cap;
                        const bool inExtended = fit == FileNamePattern::Fit::nameAndExtension && extendedCount++ < cap;
                        const bool inLonger = longerCount++ < cap;
                        // Items past all three caps are skipped before an entry is built for them.
                        if (!item || (!inNamed && !inExtended && !inLonger)) continue;
                        auto entry = FileIndex::entry(root.url, root.path, item->relative_path, FileEntry::Kind::file, item->size,
                                                      item->modified);
                        if (!entry) continue;
                        // The same entry can belong to several lists, so the first two copy and
                        // only the last one moves.
                        if (inNamed) named.push_back(*entry);
                        if (inExtended) extended.push_back(*entry);
                        if (inLonger) longer.push_back(std::move(*entry));
                    }
                    add(std::move(named));
                    add(std::move(extended));
                    add(std::move(longer));
                    // This form is fully handled, so the three separate globs below are skipped.
                    continue;
                }
            }
            // This fallback runs without a one-pass cap, or when the single listing was truncated.
            for (const std::string& pattern : {base, base + ".*", base + "*"}) add(globEntries(root, pattern, 0, cap));
        }
    return found;
}

// Exact-name entries come first, then fuzzy hits. Duplicates by id are removed, and the rest are
// ranked by tier and score and cut to `limit`.
std::vector<LocalHit> FileIndex::filenameHits(std::string_view query, int limit, bool overlapped) {
    if (limit <= 0) return {};
    catchUp();
    std::lock_guard lock(mutex_);
    // The folder search and the fuzzy ranking take at least `limit` and at least fuzzyLimit
    // entries, so the tiering below has more to choose from than it returns.
    const int wider = std::max(limit, fuzzyLimit);

    // The fuzzy search is the slowest of the calls and needs nothing from the others.
    const std::u32string prepared = FuzzyMatcher::prepare(query);
    const bool fuzzy = !prepared.empty();
    std::future<std::vector<FileEntry>> fuzzyFound;
    // The fuzzy search starts before the name globs so the two overlap. The query is copied into
    // the task as a std::string.
    if (fuzzy && overlapped) {
        try {
            fuzzyFound = std::async(std::launch::async, [this, text = std::string(query)] {
                return mixedSearch(text, fuzzyLimit);
            });
        } catch (const std::system_error&) {
            // No thread to be had: the search runs below, in turn.
        }
    }

    std::vector<FileEntry> found = nameEntries(query, limit);
    auto folders = directorySearch(query, wider);
    found.insert(found.end(), std::make_move_iterator(folders.begin()), std::make_move_iterator(folders.end()));

    std::vector<FileEntry> exact;
    std::unordered_set<FileEntry> seen;
    // An entry is kept only if its name matches exactly, and the set drops the repeats that
    // nameEntries produces across its globs.
    for (FileEntry& entry : found)
        if (FileNameMatch::strength(query, entry.url.lastPathComponent()) == FileNameMatch::Strength::exact &&
            seen.insert(entry).second)
            exact.push_back(std::move(entry));

    // A folder whose path is one of the roots sorts ahead of every other exact hit; the rest sort
    // by path.
    std::set<std::string> rootPaths;
    for (const Root& root : roots_) rootPaths.insert(root.path);
    const auto isRoot = [&](const FileEntry& entry) {
        return entry.kind == FileEntry::Kind::folder && rootPaths.contains(entry.url.path());
    };
    std::stable_sort(exact.begin(), exact.end(), [&](const FileEntry& a, const FileEntry& b) {
        if (isRoot(a) != isRoot(b)) return isRoot(a);
        return a.url.path() < b.url.path();
    });

    std::vector<LocalHit> hits;
    for (const FileEntry& entry : exact) hits.push_back({Command(entry, homeFolder_), 1000});
    if (fuzzy) {
        // Without a started task, either because overlap was off or no thread was available, the
        // fuzzy search runs here in turn.
        const auto fuzzyEntries = fuzzyFound.valid() ? fuzzyFound.get() : mixedSearch(query, fuzzyLimit);
        for (LocalHit& hit : rankedHits(prepared, fuzzyEntries, wider)) hits.push_back(std::move(hit));
    }
    std::unordered_set<std::string> ids;
    // The first hit for each id survives, so an exact hit wins over its fuzzy duplicate, which is
    // appended later.
    std::erase_if(hits, [&](const LocalHit& hit) { return !ids.insert(hit.command.id()).second; });

    // Tier 2 is an exact name and tier 1 a title that starts with the trimmed, lowercased query.
    // For example, the query "Repo" against "report.txt" is not exact but is a prefix, so it gets
    // tier 1; anything else gets tier 0.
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
        // The list is cut here, after ranking, so the limit keeps the best tiers.
        if (static_cast<int>(hits.size()) == limit) break;
        hits.push_back(std::move(hit));
    }
    return hits;
}

// The search terms are the whole query plus up to six of its words longer than two scalars. For
// example, "my tax docs 2023" searches itself, "tax", "docs" and "2023", and drops "my".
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
    // The matches are merged once more with the result of an empty-query folder search, still
    // within `limit`.
    return interleave({matched, directorySearch("", limit)}, limit);
}

} // namespace kivo
