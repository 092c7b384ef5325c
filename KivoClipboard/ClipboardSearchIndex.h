#pragma once
// The in-memory search of the clipboard history: every entry's record, found by folded words
// (exactly, by prefix or within one edit), by abbreviation of its title and app name, with title
// bonuses and pinned, newest entries first; plus the launcher's strong match. Owned by the store,
// which gives it exclusive access; it has no locks.
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"
#include "Platform/Uuid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kivo {

class ClipboardSearchIndex {
public:
    // Adds the entry, or replaces every trace of an entry with the same id.
    void insert(const ClipboardEntry& entry);
    // Adds many entries, as opening the store does. The same index as one insert after another, but
    // the text work (folding, word breaks) of large batches runs on several threads.
    void insert(std::span<const ClipboardEntry> entries);
    // The same, taking the records instead of copying them.
    void insert(std::vector<ClipboardEntry>&& entries);
    // Removes every trace of the entry; an unknown id changes nothing.
    void remove(const Uuid& id);
    // Puts a changed record in place. Only a record whose searchable fields (title, text, app name,
    // image text, tags) are unchanged keeps its index data; any other is inserted anew.
    void replace(const ClipboardEntry& entry);

    // Best first, at most `limit`. Throws CancellationError when `stop` is requested (at the start,
    // before each query word, before the results are assembled); the index stays consistent.
    std::vector<ClipboardEntry> search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                       std::stop_token stop = {});
    // The first of the 20 best entries whose own title and text hold every query word exactly; none
    // for queries of two word characters or fewer.
    std::optional<ClipboardEntry> strongMatch(std::string_view query, std::stop_token stop = {});

    const std::unordered_map<Uuid, ClipboardEntry>& entries() const { return entries_; }

    // The index's structure by text, for checks: each entry's terms and own terms, the entries of
    // each term, the indexed terms of each deletion key, the sorted vocabulary and the labels.
    std::set<std::string> terms(const Uuid& id) const;
    std::set<std::string> ownTerms(const Uuid& id) const;
    std::map<std::string, std::set<Uuid>> postings() const;
    std::map<std::string, std::set<std::string>> deletions() const;
    std::vector<std::string> vocabulary() const;
    bool vocabularyChanged() const { return vocabularyChanged_; }
    std::map<Uuid, std::string> labels() const;

    static std::vector<std::string> words(std::string_view text);
    static std::vector<std::string> tagWords(const ClipboardEntry& entry);
    static std::set<std::string> deletionKeys(std::string_view term);
    static bool isOneEdit(std::string_view a, std::string_view b);
    static bool isWordScalar(char32_t scalar);
    static bool isAbbreviation(std::u32string_view letters, std::string_view label);
    // Whether `a` is listed before `b`: pinned first, then by pin or copy time, then by id text.
    static bool newestFirst(const ClipboardEntry& a, const ClipboardEntry& b);

    // Terms longer than this get no deletion keys, and query words longer than this no one-edit lookup.
    static constexpr std::size_t maximumEditTermLength = 40;
    static constexpr std::size_t maximumQueryWords = 16;

private:
    using Slot = std::uint32_t;
    using TermId = std::uint32_t;

    // Held for every entry, so kept small: the folded title is the label's start, the label's
    // scalars are kept only where they are not its bytes, and the own terms lead the term list.
    struct Indexed {
        const ClipboardEntry* entry = nullptr;  // into entries_, whose nodes never move
        std::string label;                      // folded title, a space, folded app name
        std::u32string labelScalars;            // empty when the label is ASCII
        std::vector<TermId> terms;              // own terms (title and text) sorted, then the rest sorted
        std::uint32_t titleLength = 0;
        std::uint32_t ownCount = 0;

        std::string_view foldedTitle() const { return std::string_view(label).substr(0, titleLength); }
        std::span<const TermId> ownTerms() const { return std::span<const TermId>(terms).first(ownCount); }
    };
    struct Term {
        std::string text;  // empty while the id is free
        std::vector<Slot> postings;
    };
    // The terms the one-edit lookup may reach. A term one edit from an ASCII query word of n
    // letters has n - 1 to n + 1 characters and, when ASCII itself, at most one letter the word
    // lacks and lacks at most one of the word's: ASCII terms are kept by length with a letter mask,
    // so a lookup reads three short lists of masks. The rest (rare) are compared one by one.
    struct EditBucket {
        std::vector<std::uint64_t> letters;
        std::vector<TermId> terms;
    };
    static constexpr std::uint32_t notEditable = 0xffffffff;

    // A label can only be abbreviated by letters it holds, starting with the first letter of one of
    // its words: two masks check that before the label itself is read.
    struct LabelFilter {
        std::uint64_t letters = 0;
        std::uint64_t initials = 0;
    };

    // What an entry adds to the index that depends on its own text alone.
    struct Words {
        std::string label;
        std::u32string labelScalars;
        std::size_t titleLength = 0;
        std::vector<std::string> all;  // own words (title and text) first
        std::size_t ownCount = 0;
    };
    static Words wordsOf(const ClipboardEntry& entry);
    void insert(ClipboardEntry entry, Words words);

    TermId termFor(const std::string& text);
    void releaseTerm(TermId id);
    std::optional<TermId> termId(std::string_view text) const;
    // The term ids by text, open addressing over termTable_: a node per term cost more than its text.
    // placeTerm needs a free bucket, which termFor makes before it takes an id.
    void placeTerm(TermId id);
    void rehashTerms(std::size_t capacity);
    void refreshVocabulary();
    void scoreWord(std::string_view word);
    template <typename Char>
    static bool isAbbreviationOfLabel(std::u32string_view letters, std::basic_string_view<Char> label);
    static std::uint64_t letterBit(char32_t scalar);
    template <typename Char>
    static LabelFilter labelFilter(std::basic_string_view<Char> label);
    void addEditTerm(TermId id);
    void removeEditTerm(TermId id);

    std::unordered_map<Uuid, ClipboardEntry> entries_;
    std::unordered_map<Uuid, Slot> slots_;
    std::vector<Indexed> indexed_;
    std::vector<LabelFilter> labelFilters_;  // by slot, beside indexed_ so that a scan stays in cache
    std::vector<Slot> freeSlots_;
    std::vector<Term> termTable_;
    std::array<EditBucket, maximumEditTermLength + 1> editBuckets_;  // ASCII terms by length
    std::vector<TermId> otherEditTerms_;                             // the others within the length limit
    std::vector<std::uint32_t> editPlaces_;                          // by term id: its place in its list
    std::vector<TermId> freeTerms_;
    std::vector<TermId> termBuckets_;
    std::size_t termBucketsUsed_ = 0;  // live and removed buckets: both lengthen probes
    std::vector<TermId> vocabulary_;
    bool vocabularyChanged_ = false;

    // Scratch space of one search, by slot.
    std::vector<std::uint8_t> wordScore_;
    std::vector<Slot> wordTouched_;
};

} // namespace kivo
