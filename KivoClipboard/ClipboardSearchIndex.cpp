/*
 * Keeps a search record for each clipboard entry and a shared term table, and updates both on each
 * insert, remove and replace. Each entry's text is folded and split into words once in wordsOf,
 * which runs on worker threads for large batches. insert then turns the words into term ids, adds
 * the entry's slot to each term's postings and derives its label masks. Term ids are found by text
 * through open-addressed buckets; a term whose postings become empty is released, and its id and
 * bucket are reused. Terms within maximumEditTermLength characters also go into edit lists for the
 * one-edit lookup: ASCII ones by length with a letter mask, the others in a single list.
 */
#include "KivoClipboard/ClipboardSearchIndex.h"

#include "KivoClipboard/ClipboardCategory.h"
#include "KivoClipboard/SearchText.h"
#include "Platform/Text.h"

#include <algorithm>
#include <thread>

namespace kivo {
namespace {

// Keys of a term, each once: the term and the term without each one character.
std::vector<std::string> keysOf(std::string_view term) {
    // Each character view points into term, so its byte offset gives the cut. For "book" the keys
    // are "book", "ook", "bok", "bok" and "boo"; sorting and unique leave four.
    const auto chars = SearchText::characters(term);
    std::vector<std::string> keys;
    keys.reserve(chars.size() + 1);
    keys.emplace_back(term);
    for (const auto& c : chars) {
        const auto at = static_cast<std::size_t>(c.data() - term.data());
        std::string key;
        key.reserve(term.size() - c.size());
        key.append(term.substr(0, at)).append(term.substr(at + c.size()));
        keys.push_back(std::move(key));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool hasDeletionKeys(std::string_view term) {
    // Every character takes at least one byte, so a short term needs no counting.
    return term.size() <= ClipboardSearchIndex::maximumEditTermLength ||
           SearchText::characterCount(term) <= ClipboardSearchIndex::maximumEditTermLength;
}

// Bucket markers in termBuckets_: noTerm is a bucket never used, which ends a probe; removedTerm
// is a released bucket, which probes must step over.
constexpr std::uint32_t noTerm = 0xffffffff;
constexpr std::uint32_t removedTerm = 0xfffffffe;

std::size_t textHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

template <typename Char>
char32_t scalarOf(Char c) {
    // A byte goes through unsigned char so that UTF-8 bytes of 0x80 and above become 128–255
    // rather than negative values.
    if constexpr (sizeof(Char) == 1) return static_cast<unsigned char>(c);
    else return c;
}

// Compares every field that wordsOf and tagWords read, kind included, since the kind's category
// words are indexed.
bool sameWords(const ClipboardEntry& a, const ClipboardEntry& b) {
    return a.title == b.title && a.text == b.text && a.sourceAppName == b.sourceAppName &&
           a.imageText == b.imageText && a.tags == b.tags && a.kind == b.kind;
}

} // namespace

// MARK: Words

std::vector<std::string> ClipboardSearchIndex::words(std::string_view text) {
    return SearchText::wordsOfFolded(SearchText::folded(text));
}

// Collects the category words of the entry's kind and of any category tag, plus site labels. For a
// site "docs.example.org" the words are "docs" and "example"; empty labels from doubled dots are
// skipped, and a one-label site adds nothing. The words are not folded here; wordsOf folds and
// splits them.
std::vector<std::string> ClipboardSearchIndex::tagWords(const ClipboardEntry& entry) {
    std::vector<std::string> out;
    auto addCategory = [&](ClipboardCategory which) {
        for (auto word : searchWords(which)) out.emplace_back(word);
    };
    addCategory(category(entry.kind));
    for (const ClipboardTag& tag : entry.tags) {
        if (tag.key == ClipboardTag::Key::category) {
            if (auto stored = fromRaw<ClipboardCategory>(tag.value)) addCategory(*stored);
        } else if (tag.key == ClipboardTag::Key::site || tag.key == ClipboardTag::Key::linkSite) {
            std::vector<std::string_view> labels;
            std::string_view rest = tag.value;
            while (!rest.empty()) {
                const auto dot = rest.find('.');
                const auto piece = rest.substr(0, dot);
                if (!piece.empty()) labels.push_back(piece);
                rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
            }
            // The top-level domain says nothing about the content.
            for (std::size_t i = 0; i + 1 < labels.size(); ++i) out.emplace_back(labels[i]);
        }
    }
    return out;
}

std::set<std::string> ClipboardSearchIndex::deletionKeys(std::string_view term) {
    const auto keys = keysOf(term);
    return std::set<std::string>(keys.begin(), keys.end());
}

bool ClipboardSearchIndex::isWordScalar(char32_t scalar) { return SearchText::isWordScalar(scalar); }

// Bits 0–25 are a–z and bits 26–35 the digits. Every other scalar shares bits 36–63 by c % 28: 'é'
// (233) takes bit 36 + 9 = 45, and a space (32) takes bit 40. Because bits collide, the masks can
// only rule a match out, never prove one.
std::uint64_t ClipboardSearchIndex::letterBit(char32_t c) {
    if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
    if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + c - '0');
    return std::uint64_t{1} << (36 + c % 28);
}

template <typename Char>
ClipboardSearchIndex::LabelFilter ClipboardSearchIndex::labelFilter(std::basic_string_view<Char> label) {
    LabelFilter filter;
    bool inWord = false;
    for (Char unit : label) {
        const char32_t c = scalarOf(unit);
        filter.letters |= letterBit(c);
        const bool word = SearchText::isWordScalar(c);
        if (word && !inWord) filter.initials |= letterBit(c);
        inWord = word;
    }
    return filter;
}

// The term's text must already be set. Its index in its list goes into editPlaces_ so that
// removeEditTerm can find it without a search.
void ClipboardSearchIndex::addEditTerm(TermId id) {
    const std::string& text = termTable_[id].text;
    if (!hasDeletionKeys(text)) {
        editPlaces_[id] = notEditable;
    } else if (SearchText::isAscii(text)) {
        EditBucket& bucket = editBuckets_[text.size()];
        std::uint64_t letters = 0;
        for (char c : text) letters |= letterBit(static_cast<unsigned char>(c));
        editPlaces_[id] = static_cast<std::uint32_t>(bucket.terms.size());
        bucket.letters.push_back(letters);
        bucket.terms.push_back(id);
    } else {
        editPlaces_[id] = static_cast<std::uint32_t>(otherEditTerms_.size());
        otherEditTerms_.push_back(id);
    }
}

void ClipboardSearchIndex::removeEditTerm(TermId id) {
    const std::uint32_t place = editPlaces_[id];
    if (place == notEditable) return;
    const std::string& text = termTable_[id].text;
    if (SearchText::isAscii(text)) {
        EditBucket& bucket = editBuckets_[text.size()];
        // Swap-with-last removal: the last term fills the hole and its recorded place is updated.
        // The text must still be set, since it picks the list. When the removed term is itself the
        // last, it moves onto itself and the final assignment marks it not editable.
        bucket.letters[place] = bucket.letters.back();
        bucket.terms[place] = bucket.terms.back();
        editPlaces_[bucket.terms[place]] = place;
        bucket.letters.pop_back();
        bucket.terms.pop_back();
    } else {
        otherEditTerms_[place] = otherEditTerms_.back();
        editPlaces_[otherEditTerms_[place]] = place;
        otherEditTerms_.pop_back();
    }
    editPlaces_[id] = notEditable;
}

// MARK: Changes

ClipboardSearchIndex::TermId ClipboardSearchIndex::termFor(const std::string& text) {
    if (auto found = termId(text)) return *found;
    // At most half the buckets live or removed, so that probes stay short and always end.
    if ((termBucketsUsed_ + 1) * 2 > termBuckets_.size()) {
        // The first call finds no buckets and makes 64. The capacity is the smallest power of two
        // that is at least 64 and at least three times the live terms, the new one included: 100
        // live terms give 101 × 3 = 303, so 512 buckets. A power of two lets the hash be masked,
        // and rehashing also clears removed buckets.
        const std::size_t live = termTable_.size() - freeTerms_.size() + 1;
        std::size_t capacity = 64;
        while (capacity < live * 3) capacity *= 2;
        rehashTerms(capacity);
    }
    TermId id;
    // A freed id is reused, and its edit place is already notEditable. A new id extends termTable_
    // and editPlaces_ together, so both stay indexed by term id.
    if (!freeTerms_.empty()) {
        id = freeTerms_.back();
        freeTerms_.pop_back();
        termTable_[id].text = text;
    } else {
        id = static_cast<TermId>(termTable_.size());
        termTable_.push_back(Term{text, {}});
        editPlaces_.push_back(notEditable);
    }
    placeTerm(id);
    addEditTerm(id);
    vocabularyChanged_ = true;
    return id;
}

// Probes linearly from the hash to the first empty or removed bucket. Taking a removed bucket
// leaves termBucketsUsed_ unchanged, since that bucket was already counted.
void ClipboardSearchIndex::placeTerm(TermId id) {
    const std::size_t mask = termBuckets_.size() - 1;
    std::size_t i = textHash(termTable_[id].text) & mask;
    while (termBuckets_[i] != noTerm && termBuckets_[i] != removedTerm) i = (i + 1) & mask;
    if (termBuckets_[i] == noTerm) ++termBucketsUsed_;
    termBuckets_[i] = id;
}

// Places every live term again and skips freed ids by their empty text, so no removed markers
// remain and termBucketsUsed_ equals the live count.
void ClipboardSearchIndex::rehashTerms(std::size_t capacity) {
    termBuckets_.assign(capacity, noTerm);
    termBucketsUsed_ = 0;
    const std::size_t mask = capacity - 1;
    for (TermId id = 0; id < termTable_.size(); ++id) {
        if (termTable_[id].text.empty()) continue;
        std::size_t i = textHash(termTable_[id].text) & mask;
        while (termBuckets_[i] != noTerm) i = (i + 1) & mask;
        termBuckets_[i] = id;
        ++termBucketsUsed_;
    }
}

void ClipboardSearchIndex::releaseTerm(TermId id) {
    Term& term = termTable_[id];
    const std::size_t mask = termBuckets_.size() - 1;
    // The bucket is marked removed rather than empty, so probes for terms placed past it still
    // reach them.
    for (std::size_t i = textHash(term.text) & mask; termBuckets_[i] != noTerm; i = (i + 1) & mask) {
        if (termBuckets_[i] == id) {
            termBuckets_[i] = removedTerm;
            break;
        }
    }
    // The edit lists are updated first, while the text still picks the list. Clearing and
    // shrinking the text and postings then frees their memory while the id waits in freeTerms_.
    removeEditTerm(id);
    term.text.clear();
    term.text.shrink_to_fit();
    term.postings = {};
    freeTerms_.push_back(id);
    vocabularyChanged_ = true;
}

std::optional<ClipboardSearchIndex::TermId> ClipboardSearchIndex::termId(std::string_view text) const {
    if (termBuckets_.empty()) return std::nullopt;
    const std::size_t mask = termBuckets_.size() - 1;
    for (std::size_t i = textHash(text) & mask; termBuckets_[i] != noTerm; i = (i + 1) & mask) {
        const TermId id = termBuckets_[i];
        if (id != removedTerm && termTable_[id].text == text) return id;
    }
    return std::nullopt;
}

// Depends only on the entry and touches no member, which lets the batch insert call it from worker
// threads. titleLength counts the bytes of the folded title at the start of the label. all holds
// the own words from title and text first (ownCount of them), then the words of the image text,
// app name and tags, duplicates included.
ClipboardSearchIndex::Words ClipboardSearchIndex::wordsOf(const ClipboardEntry& entry) {
    Words out;
    out.label = SearchText::folded(entry.title);
    out.titleLength = out.label.size();
    out.label += " " + SearchText::folded(entry.sourceAppName);
    if (!SearchText::isAscii(out.label)) out.labelScalars = text::toScalars(out.label);
    out.all = words(entry.title + " " + entry.text);
    out.ownCount = out.all.size();
    for (auto& word : words(entry.imageText.value_or("") + " " + entry.sourceAppName)) out.all.push_back(std::move(word));
    for (const auto& tagWord : tagWords(entry)) {
        for (auto& word : words(tagWord)) out.all.push_back(std::move(word));
    }
    return out;
}

void ClipboardSearchIndex::insert(const ClipboardEntry& entry) { insert(entry, wordsOf(entry)); }

void ClipboardSearchIndex::insert(std::span<const ClipboardEntry> entries) {
    insert(std::vector<ClipboardEntry>(entries.begin(), entries.end()));
}

void ClipboardSearchIndex::insert(std::vector<ClipboardEntry>&& entries) {
    // Below this, starting threads costs more than it saves.
    constexpr std::size_t perThread = 256;
    // Uses entries / 256 threads, at least 1 and at most the hardware count. With 1,000 entries
    // and 3 or more hardware threads that gives 3 threads and chunks of 768, so one chunk of 768
    // and one of 232; fewer than 512 entries run on this thread.
    const std::size_t threads =
        std::clamp<std::size_t>(entries.size() / perThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    // The words of a few thousand entries at a time: those of a whole history were tens of MB at
    // once, left behind in the workers' heaps once freed.
    const std::size_t chunk = threads * perThread;
    indexed_.reserve(indexed_.size() + entries.size());
    labelFilters_.reserve(labelFilters_.size() + entries.size());
    std::vector<Words> prepared;
    for (std::size_t from = 0; from < entries.size(); from += chunk) {
        const std::size_t count = std::min(chunk, entries.size() - from);
        prepared.clear();
        prepared.resize(count);
        if (threads == 1) {
            for (std::size_t i = 0; i < count; ++i) prepared[i] = wordsOf(entries[from + i]);
        } else {
            std::vector<std::jthread> workers;
            workers.reserve(threads);
            for (std::size_t t = 0; t < threads; ++t) {
                workers.emplace_back([&, t] {
                    // Worker t fills elements t, t + threads and so on, so no two workers write
                    // the same element. The jthreads join when workers leaves scope, before the
                    // loop below reads prepared.
                    for (std::size_t i = t; i < count; i += threads) prepared[i] = wordsOf(entries[from + i]);
                });
            }
        }
        for (std::size_t i = 0; i < count; ++i) insert(std::move(entries[from + i]), std::move(prepared[i]));
    }
    // Growing by doubling leaves a quarter of the postings unused on average; a batch is the
    // moment to hand that back.
    for (Term& term : termTable_) term.postings.shrink_to_fit();
}

void ClipboardSearchIndex::insert(ClipboardEntry entry, Words words) {
    // Removing first turns a repeated id into a replacement, so emplace always inserts. Within a
    // batch, the last record with an id wins.
    remove(entry.id);
    const Uuid id = entry.id;
    auto [position, inserted] = entries_.emplace(id, std::move(entry));
    (void)inserted;

    Slot slot;
    // Reuses a freed slot if there is one; otherwise indexed_ and labelFilters_ grow together and
    // stay parallel by slot.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<Slot>(indexed_.size());
        indexed_.emplace_back();
        labelFilters_.emplace_back();
    }
    slots_.emplace(id, slot);

    Indexed& record = indexed_[slot];
    // The pointer stays valid until remove erases the entry: unordered_map nodes don't move on
    // rehash, and replace assigns into the same node.
    record.entry = &position->second;
    record.label = std::move(words.label);
    record.labelScalars = std::move(words.labelScalars);
    record.titleLength = static_cast<std::uint32_t>(words.titleLength);
    labelFilters_[slot] = record.labelScalars.empty() ? labelFilter(std::string_view(record.label))
                                                      : labelFilter(std::u32string_view(record.labelScalars));

    std::vector<TermId> ids;
    ids.reserve(words.all.size());
    for (const auto& word : words.all) ids.push_back(termFor(word));
    // Own ids are sorted and made unique; the other ids likewise, then stripped of any own id and
    // moved right after the own ids. Own ids 3, 5, 3 and other ids 5, 7, 7 give terms 3, 5, 7 with
    // ownCount 2, so each term's postings list this slot once.
    const auto ownEnd = ids.begin() + static_cast<std::ptrdiff_t>(words.ownCount);
    std::sort(ids.begin(), ownEnd);
    const auto own = std::unique(ids.begin(), ownEnd);
    std::sort(ownEnd, ids.end());
    // The other words, each once and only when no own word is the same term.
    auto rest = std::unique(ownEnd, ids.end());
    rest = std::remove_if(ownEnd, rest, [&](TermId id) { return std::binary_search(ids.begin(), own, id); });
    const auto ownCount = own - ids.begin();
    ids.erase(std::move(ownEnd, rest, own), ids.end());
    ids.shrink_to_fit();
    record.ownCount = static_cast<std::uint32_t>(ownCount);
    record.terms = std::move(ids);
    for (TermId id : record.terms) termTable_[id].postings.push_back(slot);
}

// Each term of the record lists the slot exactly once, so find always hits it. A term left with no
// postings is released. The entry is erased from entries_ last because record.entry points into
// it.
void ClipboardSearchIndex::remove(const Uuid& id) {
    auto found = slots_.find(id);
    if (found == slots_.end()) return;
    const Slot slot = found->second;
    Indexed& record = indexed_[slot];
    for (TermId term : record.terms) {
        auto& postings = termTable_[term].postings;
        postings.erase(std::find(postings.begin(), postings.end(), slot));
        if (postings.empty()) releaseTerm(term);
    }
    // Clearing the record nulls its entry pointer and zeroes its masks, which the abbreviation
    // scan in search relies on to skip the slot.
    record = Indexed{};
    labelFilters_[slot] = LabelFilter{};
    freeSlots_.push_back(slot);
    slots_.erase(found);
    entries_.erase(id);
}

void ClipboardSearchIndex::replace(const ClipboardEntry& entry) {
    auto found = entries_.find(entry.id);
    // An unknown id, or changed searchable fields, go through insert, which removes the old record
    // first. Otherwise only the stored entry is overwritten, so pin state and dates change without
    // touching any term.
    if (found == entries_.end() || !sameWords(found->second, entry)) {
        insert(entry);
        return;
    }
    found->second = entry;
}

// MARK: Structure by text

std::set<std::string> ClipboardSearchIndex::terms(const Uuid& id) const {
    std::set<std::string> out;
    if (auto found = slots_.find(id); found != slots_.end()) {
        for (TermId term : indexed_[found->second].terms) out.insert(termTable_[term].text);
    }
    return out;
}

std::set<std::string> ClipboardSearchIndex::ownTerms(const Uuid& id) const {
    std::set<std::string> out;
    if (auto found = slots_.find(id); found != slots_.end()) {
        for (TermId term : indexed_[found->second].ownTerms()) out.insert(termTable_[term].text);
    }
    return out;
}

std::map<std::string, std::set<Uuid>> ClipboardSearchIndex::postings() const {
    std::map<std::string, std::set<Uuid>> out;
    for (const Term& term : termTable_) {
        if (term.text.empty()) continue;
        auto& ids = out[term.text];
        for (Slot slot : term.postings) ids.insert(indexed_[slot].entry->id);
    }
    return out;
}

// Recomputed from each live term with keysOf rather than stored: the map goes from each key to the
// terms that produce it.
std::map<std::string, std::set<std::string>> ClipboardSearchIndex::deletions() const {
    std::map<std::string, std::set<std::string>> out;
    for (const Term& term : termTable_) {
        if (term.text.empty() || !hasDeletionKeys(term.text)) continue;
        for (const auto& key : keysOf(term.text)) out[key].insert(term.text);
    }
    return out;
}

std::vector<std::string> ClipboardSearchIndex::vocabulary() const {
    std::vector<std::string> out;
    out.reserve(vocabulary_.size());
    // The order is from the last refreshVocabulary, which only search runs, so the result can be
    // stale while vocabularyChanged() is true.
    for (TermId id : vocabulary_) out.push_back(termTable_[id].text);
    return out;
}

std::map<Uuid, std::string> ClipboardSearchIndex::labels() const {
    std::map<Uuid, std::string> out;
    for (const auto& [id, slot] : slots_) out.emplace(id, indexed_[slot].label);
    return out;
}

} // namespace kivo
