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

std::uint64_t mixed(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// FNV-1a over the two pieces, as if they were one string.
std::uint64_t hashOf(std::string_view a, std::string_view b) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : a) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    for (char c : b) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return mixed(h);
}

bool hasDeletionKeys(std::string_view term) {
    // Every character takes at least one byte, so a short term needs no counting.
    return term.size() <= ClipboardSearchIndex::maximumEditTermLength ||
           SearchText::characterCount(term) <= ClipboardSearchIndex::maximumEditTermLength;
}

std::vector<std::uint32_t> sortedUnique(std::vector<std::uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool sameWords(const ClipboardEntry& a, const ClipboardEntry& b) {
    return a.title == b.title && a.text == b.text && a.sourceAppName == b.sourceAppName &&
           a.imageText == b.imageText && a.tags == b.tags && a.kind == b.kind;
}

} // namespace

// MARK: Words

std::vector<std::string> ClipboardSearchIndex::words(std::string_view text) {
    return SearchText::wordsOfFolded(SearchText::folded(text));
}

std::vector<std::string> ClipboardSearchIndex::tagWords(const ClipboardEntry& entry) {
    std::vector<std::string> out;
    auto addCategory = [&](std::string_view raw) {
        if (auto category = fromRaw<ClipboardCategory>(raw)) {
            for (auto word : searchWords(*category)) out.emplace_back(word);
        }
    };
    addCategory(rawValue(entry.kind));
    for (const ClipboardTag& tag : entry.tags) {
        if (tag.key == ClipboardTag::Key::category) {
            addCategory(tag.value);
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

std::vector<std::uint64_t> ClipboardSearchIndex::deletionHashes(std::string_view term) {
    std::vector<std::uint64_t> hashes;
    if (SearchText::isAscii(term)) {
        hashes.reserve(term.size() + 1);
        hashes.push_back(hashOf(term, {}));
        for (std::size_t i = 0; i < term.size(); ++i) hashes.push_back(hashOf(term.substr(0, i), term.substr(i + 1)));
    } else {
        const auto chars = SearchText::characters(term);
        hashes.reserve(chars.size() + 1);
        hashes.push_back(hashOf(term, {}));
        for (const auto& c : chars) {
            const auto at = static_cast<std::size_t>(c.data() - term.data());
            hashes.push_back(hashOf(term.substr(0, at), term.substr(at + c.size())));
        }
    }
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

std::uint64_t ClipboardSearchIndex::letterBit(char32_t c) {
    if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
    if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + c - '0');
    return std::uint64_t{1} << (36 + c % 28);
}

ClipboardSearchIndex::LabelFilter ClipboardSearchIndex::labelFilter(std::u32string_view label) {
    LabelFilter filter;
    bool inWord = false;
    for (char32_t c : label) {
        filter.letters |= letterBit(c);
        const bool word = SearchText::isWordScalar(c);
        if (word && !inWord) filter.initials |= letterBit(c);
        inWord = word;
    }
    return filter;
}

// MARK: Changes

ClipboardSearchIndex::TermId ClipboardSearchIndex::termFor(const std::string& text) {
    if (auto found = termIds_.find(text); found != termIds_.end()) return found->second;
    TermId id;
    if (!freeTerms_.empty()) {
        id = freeTerms_.back();
        freeTerms_.pop_back();
        termTable_[id].text = text;
    } else {
        id = static_cast<TermId>(termTable_.size());
        termTable_.push_back(Term{text, {}});
    }
    termIds_.emplace(text, id);
    vocabularyChanged_ = true;
    if (hasDeletionKeys(text)) {
        for (std::uint64_t hash : deletionHashes(text)) deletions_.insert(hash, id);
    }
    return id;
}

void ClipboardSearchIndex::releaseTerm(TermId id) {
    Term& term = termTable_[id];
    if (hasDeletionKeys(term.text)) {
        for (std::uint64_t hash : deletionHashes(term.text)) deletions_.erase(hash, id);
    }
    termIds_.erase(term.text);
    term.text.clear();
    term.postings.clear();
    freeTerms_.push_back(id);
    vocabularyChanged_ = true;
}

std::optional<ClipboardSearchIndex::TermId> ClipboardSearchIndex::termId(std::string_view text) const {
    auto found = termIds_.find(text);
    if (found == termIds_.end()) return std::nullopt;
    return found->second;
}

ClipboardSearchIndex::Words ClipboardSearchIndex::wordsOf(const ClipboardEntry& entry) {
    Words out;
    out.foldedTitle = SearchText::folded(entry.title);
    out.label = out.foldedTitle + " " + SearchText::folded(entry.sourceAppName);
    out.labelScalars = text::toScalars(out.label);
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
    // Below this, starting threads costs more than it saves.
    constexpr std::size_t perThread = 256;
    const std::size_t threads =
        std::clamp<std::size_t>(entries.size() / perThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<Words> prepared(entries.size());
    if (threads == 1) {
        for (std::size_t i = 0; i < entries.size(); ++i) prepared[i] = wordsOf(entries[i]);
    } else {
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (std::size_t t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (std::size_t i = t; i < entries.size(); i += threads) prepared[i] = wordsOf(entries[i]);
            });
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) insert(entries[i], std::move(prepared[i]));
}

void ClipboardSearchIndex::insert(const ClipboardEntry& entry, Words words) {
    remove(entry.id);
    auto [position, inserted] = entries_.emplace(entry.id, entry);
    (void)inserted;

    Slot slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<Slot>(indexed_.size());
        indexed_.emplace_back();
        labelFilters_.emplace_back();
    }
    slots_.emplace(entry.id, slot);

    Indexed& record = indexed_[slot];
    record.entry = &position->second;
    record.foldedTitle = std::move(words.foldedTitle);
    record.label = std::move(words.label);
    record.labelScalars = std::move(words.labelScalars);
    labelFilters_[slot] = labelFilter(record.labelScalars);

    std::vector<TermId> allIds;
    allIds.reserve(words.all.size());
    for (const auto& word : words.all) allIds.push_back(termFor(word));
    record.ownTerms = sortedUnique(std::vector<TermId>(allIds.begin(), allIds.begin() + static_cast<std::ptrdiff_t>(words.ownCount)));
    record.terms = sortedUnique(std::move(allIds));
    for (TermId id : record.terms) termTable_[id].postings.push_back(slot);
}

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
    record = Indexed{};
    labelFilters_[slot] = LabelFilter{};
    freeSlots_.push_back(slot);
    slots_.erase(found);
    entries_.erase(id);
}

void ClipboardSearchIndex::replace(const ClipboardEntry& entry) {
    auto found = entries_.find(entry.id);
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
        for (TermId term : indexed_[found->second].ownTerms) out.insert(termTable_[term].text);
    }
    return out;
}

std::map<std::string, std::set<Uuid>> ClipboardSearchIndex::postings() const {
    std::map<std::string, std::set<Uuid>> out;
    for (const auto& [text, id] : termIds_) {
        auto& ids = out[text];
        for (Slot slot : termTable_[id].postings) ids.insert(indexed_[slot].entry->id);
    }
    return out;
}

std::map<std::string, std::set<std::string>> ClipboardSearchIndex::deletions() const {
    std::map<std::string, std::set<std::string>> out;
    // Back from hashes to the keys of each stored term that have that hash.
    deletions_.forAll([&](std::uint64_t hash, TermId id) {
        const std::string& term = termTable_[id].text;
        for (const auto& key : keysOf(term)) {
            if (hashOf(key, {}) == hash) out[key].insert(term);
        }
    });
    return out;
}

std::vector<std::string> ClipboardSearchIndex::vocabulary() const {
    std::vector<std::string> out;
    out.reserve(vocabulary_.size());
    for (TermId id : vocabulary_) out.push_back(termTable_[id].text);
    return out;
}

std::map<Uuid, std::string> ClipboardSearchIndex::labels() const {
    std::map<Uuid, std::string> out;
    for (const auto& [id, slot] : slots_) out.emplace(id, indexed_[slot].label);
    return out;
}

} // namespace kivo
