// The search side of ClipboardSearchIndex: scoring, ordering and the match tests.
#include "KivoClipboard/ClipboardSearchIndex.h"

#include "KivoClipboard/SearchText.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <algorithm>
#include <bit>

namespace kivo {
namespace {

// For each query word an entry keeps the highest of these scores it earns from any term, and its
// total sums over the words: one word matched exactly and one by prefix give 185.
constexpr std::uint8_t exactScore = 100;
constexpr std::uint8_t prefixScore = 85;
constexpr std::uint8_t oneEditScore = 60;
constexpr std::int64_t abbreviationScore = 1;
// A title equal to the query outranks any result of the same pin state without one, since word
// scores reach at most 16 × 100 = 1,600, plus 1,000 for a title prefix.
constexpr std::int64_t titleEqualsBonus = 10'000;
constexpr std::int64_t titlePrefixBonus = 1'000;
constexpr std::size_t strongMatchLimit = 20;

template <typename Char>
char32_t scalarOf(Char c) {
    if constexpr (sizeof(Char) == 1) return static_cast<unsigned char>(c);
    else return c;
}

// isOneEdit for two ASCII words, whose characters are their bytes: no character lists to build.
bool isOneEditAscii(std::string_view a, std::string_view b) {
    // a is swapped to be the shorter. After the common prefix, the rest must match with one byte
    // of b skipped, one substitution or two neighbours swapped. For "form" and "from" the first
    // difference is at 1, and 'o' and 'r' swapped with "m" after gives true. Equal words count as
    // one edit.
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (i == a.size()) return true;
    if (a.size() != b.size()) return a.substr(i) == b.substr(i + 1);
    if (a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

void checkCancellation(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
}

ClipboardEntry::Date sortDate(const ClipboardEntry& entry) {
    return entry.isPinned ? entry.pinnedAt.value_or(entry.copiedAt) : entry.copiedAt;
}

} // namespace

bool ClipboardSearchIndex::newestFirst(const ClipboardEntry& a, const ClipboardEntry& b) {
    if (a.isPinned != b.isPinned) return a.isPinned;
    const auto dateA = sortDate(a), dateB = sortDate(b);
    if (dateA != dateB) return dateA > dateB;
    // Upper-case hex text sorts as the bytes do.
    return a.id < b.id;
}

bool ClipboardSearchIndex::isOneEdit(std::string_view a, std::string_view b) {
    // Compares characters rather than bytes, with the same cases as isOneEditAscii. Words of
    // different lengths must match with one character of the longer skipped after the common
    // prefix. Equal lengths allow one difference, or two neighbouring ones swapped; a third
    // difference ends the scan.
    const auto x = SearchText::characters(a), y = SearchText::characters(b);
    const auto& shorter = x.size() <= y.size() ? x : y;
    const auto& longer = x.size() <= y.size() ? y : x;
    if (longer.size() - shorter.size() > 1) return false;
    if (longer.size() != shorter.size()) {
        std::size_t i = 0;
        while (i < shorter.size() && shorter[i] == longer[i]) ++i;
        return std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(i), shorter.end(),
                          longer.begin() + static_cast<std::ptrdiff_t>(i) + 1, longer.end());
    }
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) {
            differences.push_back(i);
            if (differences.size() > 2) return false;
        }
    }
    if (differences.size() <= 1) return true;
    const std::size_t i = differences[0], j = differences[1];
    return j == i + 1 && x[i] == y[j] && x[j] == y[i];
}

template <typename Char>
bool ClipboardSearchIndex::isAbbreviationOfLabel(std::u32string_view letters, std::basic_string_view<Char> label) {
    const std::size_t n = letters.size();
    if (n == 0 || n > 63 || label.empty()) return false;
    // Letters that are not even a subsequence of the whole label can't be split among its words,
    // so this cheaper pass rejects them first.
    std::size_t matched = 0;
    for (Char c : label) {
        if (matched < n && scalarOf(c) == letters[matched]) ++matched;
    }
    if (matched < n) return false;

    // Bit i: the first i letters are used up by earlier words.
    std::uint64_t reached = 1;
    std::size_t i = 0;
    while (i < label.size()) {
        while (i < label.size() && !SearchText::isWordScalar(scalarOf(label[i]))) ++i;
        const std::size_t start = i;
        while (i < label.size() && SearchText::isWordScalar(scalarOf(label[i]))) ++i;
        if (i == start) break;
        const auto word = label.substr(start, i - start);
        std::uint64_t added = 0;
        // From each reachable start whose letter opens the word, letters are matched greedily
        // within the word, and every end from + 1 to `to` is marked so the next word may take over
        // early. For "vsc" over "visual studio code", "visual" reaches 1 and 2, "studio" from 1
        // reaches 2 again, and "code" from 2 reaches 3, which is n.
        for (std::size_t from = 0; from < n; ++from) {
            if (!(reached >> from & 1) || letters[from] != scalarOf(word[0])) continue;
            std::size_t to = from;
            for (Char c : word) {
                if (to < n && letters[to] == scalarOf(c)) ++to;
            }
            for (std::size_t k = from + 1; k <= to; ++k) added |= std::uint64_t{1} << k;
        }
        reached |= added;
        if (reached >> n & 1) return true;
    }
    return false;
}

bool ClipboardSearchIndex::isAbbreviation(std::u32string_view letters, std::string_view label) {
    const std::u32string scalars = text::toScalars(label);
    return isAbbreviationOfLabel(letters, std::u32string_view(scalars));
}

void ClipboardSearchIndex::refreshVocabulary() {
    // Rebuilt only after a term was added or released. Sorting by bytes keeps terms that share a
    // prefix next to each other, which scoreWord's prefix scan needs.
    if (!vocabularyChanged_) return;
    vocabulary_.clear();
    vocabulary_.reserve(termTable_.size() - freeTerms_.size());
    for (TermId id = 0; id < termTable_.size(); ++id) {
        if (!termTable_[id].text.empty()) vocabulary_.push_back(id);
    }
    // std::string compares bytes, and UTF-8 byte order is code-point order.
    std::sort(vocabulary_.begin(), vocabulary_.end(),
              [this](TermId a, TermId b) { return termTable_[a].text < termTable_[b].text; });
    vocabularyChanged_ = false;
}

void ClipboardSearchIndex::scoreWord(std::string_view word) {
    // Zeroes only the slots the previous word touched; resize covers slots added since then.
    for (Slot slot : wordTouched_) wordScore_[slot] = 0;
    wordTouched_.clear();
    wordScore_.resize(indexed_.size(), 0);
    auto give = [&](TermId term, std::uint8_t score) {
        for (Slot slot : termTable_[term].postings) {
            // A slot is recorded once, when it first scores; max keeps the best of exact, prefix
            // and one-edit. The exact term is also its own prefix, so max keeps its 100.
            if (wordScore_[slot] == 0) wordTouched_.push_back(slot);
            wordScore_[slot] = std::max(wordScore_[slot], score);
        }
    };
    if (auto exact = termId(word)) give(*exact, exactScore);

    auto first = std::lower_bound(vocabulary_.begin(), vocabulary_.end(), word,
                                  [this](TermId id, std::string_view w) { return termTable_[id].text < w; });
    for (auto it = first; it != vocabulary_.end() && termTable_[*it].text.starts_with(word); ++it) {
        give(*it, prefixScore);
    }

    const std::size_t length = SearchText::characterCount(word);
    // One-edit matches need at least three characters. With that, n - 1 can't wrap, and min keeps
    // n inside editBuckets_.
    if (length >= 3 && length <= maximumEditTermLength) {
        if (SearchText::isAscii(word)) {
            std::uint64_t letters = 0;
            for (char c : word) letters |= letterBit(static_cast<unsigned char>(c));
            for (std::size_t n = length - 1; n <= std::min(length + 1, maximumEditTermLength); ++n) {
                const EditBucket& bucket = editBuckets_[n];
                for (std::size_t i = 0; i < bucket.terms.size(); ++i) {
                    const std::uint64_t other = bucket.letters[i];
                    // A term one edit away differs by at most one character, so its mask adds at
                    // most one bit to the word's and drops at most one. Any term that fails this
                    // is skipped before the byte comparison.
                    if (std::popcount(other & ~letters) > 1 || std::popcount(letters & ~other) > 1) continue;
                    if (isOneEditAscii(word, termTable_[bucket.terms[i]].text)) give(bucket.terms[i], oneEditScore);
                }
            }
        } else {
            // A non-ASCII word can still be one edit from an ASCII term of n - 1 to n + 1
            // characters, so these are compared without the mask test.
            for (std::size_t n = length - 1; n <= std::min(length + 1, maximumEditTermLength); ++n) {
                for (TermId term : editBuckets_[n].terms) {
                    if (isOneEdit(word, termTable_[term].text)) give(term, oneEditScore);
                }
            }
        }
        // Terms in otherEditTerms_ are compared one by one, whatever the word.
        for (TermId term : otherEditTerms_) {
            if (isOneEdit(word, termTable_[term].text)) give(term, oneEditScore);
        }
    }
}

std::vector<ClipboardEntry> ClipboardSearchIndex::search(std::string_view query, ClipboardFilter filter,
                                                         std::size_t limit, std::stop_token stop) {
    checkCancellation(stop);
    const std::string q = text::trimmed(SearchText::folded(query));
    std::vector<ClipboardEntry> results;

    // An empty query lists every entry the filter includes, newest first, and sorts only the first
    // limit.
    if (q.empty()) {
        std::vector<const ClipboardEntry*> included;
        for (const auto& [id, entry] : entries_) {
            if (includes(filter, entry)) included.push_back(&entry);
        }
        const std::size_t count = std::min(limit, included.size());
        std::partial_sort(included.begin(), included.begin() + static_cast<std::ptrdiff_t>(count), included.end(),
                          [](const ClipboardEntry* a, const ClipboardEntry* b) { return newestFirst(*a, *b); });
        for (std::size_t i = 0; i < count; ++i) results.push_back(*included[i]);
        return results;
    }

    refreshVocabulary();
    std::vector<std::string> queryWords = SearchText::wordsOfFolded(q);
    if (queryWords.size() > maximumQueryWords) queryWords.resize(maximumQueryWords);

    // Combined scores by slot; every word must reach an entry for it to stay.
    std::vector<std::int64_t> combined(indexed_.size(), 0);
    std::vector<Slot> alive;
    for (std::size_t w = 0; w < queryWords.size(); ++w) {
        checkCancellation(stop);
        scoreWord(queryWords[w]);
        // The first word's touched slots become the survivors. Each later word keeps only the
        // slots it also reaches and adds its score to theirs.
        if (w == 0) {
            alive = wordTouched_;
            for (Slot slot : alive) combined[slot] = wordScore_[slot];
            continue;
        }
        std::vector<Slot> kept;
        for (Slot slot : alive) {
            if (wordScore_[slot] > 0) {
                combined[slot] += wordScore_[slot];
                kept.push_back(slot);
            } else {
                // Reset so that a dropped entry can still match by abbreviation below, which skips
                // slots with a nonzero score.
                combined[slot] = 0;
            }
        }
        alive = std::move(kept);
    }

    // Abbreviations are tried only for queries of two or more characters, and only while word
    // matches fill fewer than limit places. Whitespace is dropped from the letters; punctuation
    // stays.
    if (SearchText::characterCount(q) >= 2 && alive.size() < limit) {
        std::u32string letters;
        for (char32_t c : text::toScalars(q)) {
            if (!text::isWhitespace(c)) letters.push_back(c);
        }
        std::uint64_t needed = 0;
        for (char32_t c : letters) needed |= letterBit(c);
        const std::uint64_t initial = letters.empty() ? 0 : letterBit(letters[0]);
        for (Slot slot = 0; slot < indexed_.size(); ++slot) {
            const LabelFilter& filter = labelFilters_[slot];
            // The label must hold every needed letter bit and have a word starting with the first
            // letter's bit before its text is read.
            if ((filter.letters & needed) != needed || !(filter.initials & initial)) continue;
            const Indexed& record = indexed_[slot];
            if (!record.entry || combined[slot] != 0) continue;
            const bool abbreviates = record.labelScalars.empty()
                                         ? isAbbreviationOfLabel(letters, std::string_view(record.label))
                                         : isAbbreviationOfLabel(letters, std::u32string_view(record.labelScalars));
            if (abbreviates) {
                combined[slot] = abbreviationScore;
                alive.push_back(slot);
            }
        }
    }
    checkCancellation(stop);

    struct Ranked {
        const ClipboardEntry* entry;
        std::int64_t score;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(alive.size());
    for (Slot slot : alive) {
        const Indexed& record = indexed_[slot];
        // The filter applies after scoring, so ranked can be shorter than alive.
        if (!includes(filter, *record.entry)) continue;
        std::int64_t score = combined[slot];
        // q is the whole folded, trimmed query, spaces included, compared with the title's folded
        // bytes.
        if (record.foldedTitle() == q) score += titleEqualsBonus;
        else if (record.foldedTitle().starts_with(q)) score += titlePrefixBonus;
        ranked.push_back(Ranked{record.entry, score});
    }
    const std::size_t count = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count), ranked.end(),
                      [](const Ranked& a, const Ranked& b) {
                          if (a.entry->isPinned != b.entry->isPinned) return a.entry->isPinned;
                          if (a.score != b.score) return a.score > b.score;
                          return newestFirst(*a.entry, *b.entry);
                      });
    results.reserve(count);
    for (std::size_t i = 0; i < count; ++i) results.push_back(*ranked[i].entry);
    return results;
}

std::optional<ClipboardEntry> ClipboardSearchIndex::strongMatch(std::string_view query, std::stop_token stop) {
    const std::vector<std::string> queryWords = words(query);
    std::string joined;
    for (const auto& word : queryWords) joined += word;
    // Query words are folded and split the same way terms are. Their joined characters must number
    // more than two, so "ab" or "a b" get no match.
    if (queryWords.empty() || SearchText::characterCount(joined) <= 2) return std::nullopt;

    for (const ClipboardEntry& entry : search(query, ClipboardFilter::all, strongMatchLimit, stop)) {
        // Own terms are sorted, so each query word's term id is binary-searched among them; a word
        // that is not a term fails at once.
        const auto own = indexed_[slots_.at(entry.id)].ownTerms();
        const bool holdsEveryWord = std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
            auto id = termId(word);
            return id && std::binary_search(own.begin(), own.end(), *id);
        });
        if (holdsEveryWord) return entry;
    }
    return std::nullopt;
}

} // namespace kivo
