/*
 * Each public operation takes the internal lock and keeps the history file and the in-memory state
 * in step. The in-memory state is the search index, the fingerprint-to-id map, the byte total and
 * the age-ordered sets of unpinned entries. Changes run their SQL first and update memory through
 * put, track, untrack and forget only afterwards, so a statement that throws leaves memory as it
 * was. save either refreshes the entry whose payload fingerprint matches or inserts a new row. A
 * new row is inserted in one transaction with the deletions that victims chooses.
 */
#include "KivoClipboard/ClipboardStore.h"

#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardTagList.h"
#include "KivoClipboard/StoredTime.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

namespace kivo {

namespace {

using Database = ClipboardDatabase;
using Value = ClipboardDatabase::Value;
using Date = ClipboardStore::Date;

// Ids are bound in their string form, so every `WHERE id=?` uses this text.
Value idText(const Uuid& id) { return Database::text(id.string()); }

// Byte length, not character count, because sizes and limits are counted in bytes. It is signed so
// that differences such as `after - before` can be negative.
std::int64_t length(std::string_view text) { return static_cast<std::int64_t>(text.size()); }

[[noreturn]] void fail(ClipboardError::Case errorCase) { throw ClipboardError(errorCase); }

// `now` minus the given seconds; none when that lies before any date the clock can hold.
std::optional<Date> cutoff(Date now, double secondsBack) {
    // Shifts larger than this many seconds are never subtracted from `now`.
    constexpr double furthest = 9'000'000'000.0;
    // NaN or a huge shift gives none; callers then use `Date::min()`, which no copy time precedes,
    // so nothing counts as old.
    if (std::isnan(secondsBack) || secondsBack > furthest) return std::nullopt;
    // A huge negative shift makes the cutoff `Date::max()`, so every earlier copy time lies before
    // it.
    if (secondsBack < -furthest) return Date::max();
    // Example: 30 retention days give 2,592,000 seconds, rounded to the clock's tick and taken
    // from `now`.
    return now - std::chrono::round<Date::duration>(std::chrono::duration<double>(secondsBack));
}

// The longest prefix of whole characters that takes at most `room` bytes.
std::string prefixWithin(std::string_view text, std::int64_t room) {
    std::string prefix;
    // With no room left, for instance when the total already exceeds the limit, the result is
    // empty.
    if (room <= 0) return prefix;
    // The text is walked by whole graphemes so that a multi-byte character is never split.
    // Example: room 4 and "ab€" give "a" (1), "b" (2), then "€" would reach 5 bytes, so the result
    // is "ab".
    for (const std::string& character : text::graphemes(text)) {
        // The loop stops at the first character that does not fit rather than skipping it, so the
        // result is always a prefix.
        if (length(prefix) + length(character) > room) break;
        prefix += character;
    }
    return prefix;
}

bool oldestFirst(const ClipboardEntry* a, const ClipboardEntry* b) {
    // Equal copy times are ordered by id, so the order is strict and the sort is repeatable.
    return a->copiedAt != b->copiedAt ? a->copiedAt < b->copiedAt : a->id < b->id;
}

} // namespace

std::optional<std::string> ClipboardStore::readOnlyReason() const {
    std::lock_guard lock(mutex_);
    return database_.readOnlyReason();
}

bool ClipboardStore::reopenForWriting() {
    std::lock_guard lock(mutex_);
    return database_.reopenForWriting();
}

std::size_t ClipboardStore::count() const {
    std::lock_guard lock(mutex_);
    return index_.entries().size();
}

std::optional<ClipboardEntry> ClipboardStore::entry(const Uuid& id) const {
    std::lock_guard lock(mutex_);
    const auto found = index_.entries().find(id);
    if (found == index_.entries().end()) return std::nullopt;
    // Returns a copy, which stays valid after the lock is released.
    return found->second;
}

std::int64_t ClipboardStore::byteCount() const {
    std::lock_guard lock(mutex_);
    return totalBytes();
}

// Takes no lock: callers already hold `mutex_`. byteCount is the locking variant.
std::int64_t ClipboardStore::totalBytes() const { return totalBytes_; }

void ClipboardStore::put(const ClipboardEntry& entry, bool reindex) {
    // The old record is untracked first, so its bytes and its age key leave the total and the
    // sets. Without this, a changed copy time would leave a stale key in the age sets and the
    // bytes would be counted twice.
    if (const auto old = index_.entries().find(entry.id); old != index_.entries().end()) untrack(old->second);
    // Callers pass true when tags, title or image text changed, and false when only the copy time
    // or the pin changed.
    if (reindex) {
        index_.insert(entry);
    } else {
        index_.replace(entry);
    }
    track(entry);
}

void ClipboardStore::track(const ClipboardEntry& entry) {
    totalBytes_ += entry.byteCount;
    // Pinned entries count toward the total but never enter the age sets, so eviction never picks
    // them.
    if (entry.isPinned) return;
    unpinnedByAge_.emplace(entry.copiedAt, entry.id);
    if (entry.isToken()) unpinnedTokensByAge_.emplace(entry.copiedAt, entry.id);
}

void ClipboardStore::untrack(const ClipboardEntry& entry) {
    totalBytes_ -= entry.byteCount;
    // Erasing a key that is absent, as for a pinned or non-token entry, does nothing.
    unpinnedByAge_.erase({entry.copiedAt, entry.id});
    unpinnedTokensByAge_.erase({entry.copiedAt, entry.id});
}

const ClipboardEntry& ClipboardStore::existing(const Uuid& id) const {
    const auto found = index_.entries().find(id);
    // Callers copy the returned record before they change the index.
    if (found == index_.entries().end()) fail(ClipboardError::Case::missingItem);
    return found->second;
}

ClipboardEntry ClipboardStore::save(const ClipboardEntry& entry, const ClipboardPayload& payload, const Bytes& thumbnail,
                                    const ClipboardLimits& limits, Date now, std::stop_token stop) {
    std::lock_guard lock(mutex_);
    // Cancellation is checked only here; once work starts it runs to the end.
    if (stop.stop_requested()) throw CancellationError();
    // A file that could only be read when it opened is written as soon as it can be again.
    database_.reopenForWriting();
    const std::string print = fingerprint(payload);
    if (const auto known = fingerprints_.find(print); known != fingerprints_.end()) {
        // A fingerprint whose id is no longer indexed falls through to a fresh insert.
        if (const auto stored = index_.entries().find(known->second); stored != index_.entries().end()) {
            return refresh(stored->second, entry, limits, now);
        }
    }
    return insert(entry, print, payload, thumbnail, limits, now);
}

ClipboardEntry ClipboardStore::refresh(const ClipboardEntry& stored, const ClipboardEntry& copy,
                                       const ClipboardLimits& limits, Date now) {
    ClipboardEntry updated = stored;
    // The time is rounded as the file stores it, so memory matches what a reload would give.
    updated.copiedAt = StoredTime::stored(copy.copiedAt);
    const Value copiedAt = Database::real(StoredTime::seconds(updated.copiedAt));
    // A token copy of content stored as a non-token adds the token category tag. The row's bytes
    // grow by exactly the growth of the encoded tag text, because tags are part of each row's
    // size.
    if (copy.isToken() && !stored.isToken()) {
        const std::string before = ClipboardTagList::encoded(updated.tags);
        updated.tags.push_back({ClipboardTag::Key::category, "token"});
        const std::string after = ClipboardTagList::encoded(updated.tags);
        updated.byteCount += length(after) - length(before);
        database_.execute("UPDATE entries SET copied_at=?,tags=?,bytes=? WHERE id=?",
                          {copiedAt, Database::text(after), Database::integer(updated.byteCount), idText(updated.id)});
        put(updated, true);
    } else {
        database_.execute("UPDATE entries SET copied_at=? WHERE id=?", {copiedAt, idText(updated.id)});
        put(updated, false);
    }
    // The refreshed row is already written. If limits still fail after eviction, full is thrown
    // while the refresh stays stored.
    evictAndCheck(limits, now);
    return updated;
}

ClipboardEntry ClipboardStore::insert(const ClipboardEntry& entry, const std::string& print,
                                      const ClipboardPayload& payload, const Bytes& thumbnail,
                                      const ClipboardLimits& limits, Date now) {
    Bytes encoded = payload.encoded();
    std::string tags = ClipboardTagList::encoded(entry.tags);
    // Same sum as the stored bytes column. Example: payload 1000, thumbnail 200, text 50, title
    // 10, empty tags and no image text give 1260.
    const std::int64_t size = static_cast<std::int64_t>(encoded.size() + thumbnail.size()) + length(entry.text) +
                              length(entry.title) + length(tags) + (entry.imageText ? length(*entry.imageText) : 0);
    // A copy larger than the whole limit is refused before anything is evicted.
    if (size > limits.bytes) fail(ClipboardError::Case::full);

    ClipboardEntry stored = entry;
    stored.byteCount = size;
    stored.copiedAt = StoredTime::stored(entry.copiedAt);
    // A pinned copy without a pin time takes its copy time.
    stored.pinnedAt = entry.isPinned ? std::optional(StoredTime::stored(entry.pinnedAt.value_or(entry.copiedAt)))
                                     : std::nullopt;
    // Chosen before the transaction, counting the incoming size and one more entry. Pinned
    // overflow is not allowed, so full is thrown before any write.
    const std::vector<Uuid> evicted = victims(limits, now, size, 1, false);

    // BEGIN IMMEDIATE takes the write lock up front, so the evictions and the insert commit or
    // fail together.
    database_.execute("BEGIN IMMEDIATE");
    try {
        for (const Uuid& id : evicted) database_.execute("DELETE FROM entries WHERE id=?", {idText(id)});
        // A row left out at load with the same content is deleted, so the new row replaces it.
        if (unreadableFingerprints_.contains(print))
            database_.execute("DELETE FROM entries WHERE fingerprint=?", {Database::text(print)});
        // Values are positional and must follow the table's column order.
        database_.execute(
            "INSERT INTO entries VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {idText(stored.id), Database::text(print), Database::text(stored.title), Database::text(stored.text),
             Database::text(std::string(rawValue(stored.kind))), Database::text(stored.sourceAppID),
             Database::text(stored.sourceAppName), Database::real(StoredTime::seconds(stored.copiedAt)),
             Database::integer(stored.isPinned ? 1 : 0), Database::integer(size), Database::blob(std::move(encoded)),
             Database::blob(thumbnail), Database::text(std::move(tags)),
             stored.pinnedAt ? Database::real(StoredTime::seconds(*stored.pinnedAt)) : Database::null(),
             stored.imageText ? Database::text(*stored.imageText) : Database::null()});
        database_.execute("COMMIT");
    } catch (...) {
        // Memory is untouched at this point, because forget and put run only after COMMIT.
        rollback();
        throw;
    }
    forget(evicted);
    put(stored, true);
    // Any unreadable row with this fingerprint was deleted in the transaction.
    unreadableFingerprints_.erase(print);
    fingerprints_[print] = stored.id;
    return stored;
}

std::vector<Uuid> ClipboardStore::victims(const ClipboardLimits& limits, Date now, std::int64_t incomingBytes,
                                          std::int64_t incomingCount, bool allowPinnedOverflow) const {
    // Copies from before these dates are too old, and tokens expired; the clock's earliest date
    // when there is no such limit, which nothing precedes.
    const Date retention = cutoff(now, static_cast<double>(limits.retentionDays) * 86400.0).value_or(Date::min());
    const Date tokens =
        limits.tokenLifetime ? cutoff(now, limits.tokenLifetime->count()).value_or(Date::min()) : Date::min();

    // Projected size and count after the incoming copy; each victim is subtracted as it is chosen.
    std::int64_t size = totalBytes() + incomingBytes;
    std::int64_t count = static_cast<std::int64_t>(index_.entries().size()) + incomingCount;
    const auto isToken = [&](const std::pair<Date, Uuid>& candidate) { return unpinnedTokensByAge_.contains(candidate); };
    std::vector<Uuid> found;
    auto candidate = unpinnedByAge_.begin();
    for (; candidate != unpinnedByAge_.end(); ++candidate) {
        const auto& [copiedAt, id] = *candidate;
        const bool old = copiedAt < retention;
        const bool overLimit = size > limits.bytes || count > limits.count;
        // From here on nothing is too old and the limits hold, so only expired tokens remain.
        if (!old && !overLimit) break;
        if (old || overLimit || (copiedAt < tokens && isToken(*candidate))) {
            found.push_back(id);
            size -= index_.entries().at(id).byteCount;
            count -= 1;
        }
    }
    if (candidate != unpinnedByAge_.end()) {
        // The token scan resumes at the entry where the first loop stopped, so tokens already
        // chosen are not taken twice. It ends at the first unexpired token, since the set is
        // oldest first. Example: count limit 3, entries A B C D and one incoming give 5; A and B
        // go, C breaks, and only tokens from C on are checked.
        for (auto token = unpinnedTokensByAge_.lower_bound(*candidate); token != unpinnedTokensByAge_.end(); ++token) {
            if (!(token->first < tokens)) break;
            found.push_back(token->second);
            size -= index_.entries().at(token->second).byteCount;
            count -= 1;
        }
    }
    // Still over after all unpinned candidates means pinned entries plus the incoming copy exceed
    // the limits.
    if (!allowPinnedOverflow && (size > limits.bytes || count > limits.count)) fail(ClipboardError::Case::full);
    return found;
}

void ClipboardStore::evictAndCheck(const ClipboardLimits& limits, Date now) {
    // The evictions are committed even when the following check throws full.
    deleteLocked(victims(limits, now, 0, 0, true));
    if (totalBytes() > limits.bytes || static_cast<std::int64_t>(index_.entries().size()) > limits.count) {
        fail(ClipboardError::Case::full);
    }
}

void ClipboardStore::prune(const ClipboardLimits& limits, Date now) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    evictAndCheck(limits, now);
}

void ClipboardStore::deleteEntries(const std::vector<Uuid>& ids) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    deleteLocked(ids);
}

void ClipboardStore::clear(bool includingPinned) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    std::vector<Uuid> ids;
    // Rows left out at load are not indexed, so they stay in the file even after `clear(true)`.
    for (const auto& [id, entry] : index_.entries()) {
        if (includingPinned || !entry.isPinned) ids.push_back(id);
    }
    deleteLocked(ids);
}

void ClipboardStore::deleteLocked(const std::vector<Uuid>& ids) {
    // An empty list still runs an empty transaction.
    database_.execute("BEGIN IMMEDIATE");
    try {
        for (const Uuid& id : ids) database_.execute("DELETE FROM entries WHERE id=?", {idText(id)});
        database_.execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    forget(ids);
}

void ClipboardStore::forget(const std::vector<Uuid>& ids) {
    if (ids.empty()) return;
    for (const Uuid& id : ids) {
        // Untracked while the record can still be found, before the index drops it.
        if (const auto old = index_.entries().find(id); old != index_.entries().end()) untrack(old->second);
        index_.remove(id);
    }
    const std::unordered_set<Uuid> gone(ids.begin(), ids.end());
    // Drops every fingerprint that maps to a removed id, so save never refreshes a deleted entry.
    std::erase_if(fingerprints_, [&](const auto& pair) { return gone.contains(pair.second); });
}

void ClipboardStore::rollback() {
    try {
        database_.execute("ROLLBACK");
    } catch (const Error&) {
        // SQLite may have rolled back on its own already; the failed statement's error is what counts.
    }
}

std::vector<ClipboardEntry> ClipboardStore::search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                                   std::stop_token stop) {
    std::lock_guard lock(mutex_);
    return index_.search(query, filter, limit, std::move(stop));
}

std::optional<ClipboardEntry> ClipboardStore::strongMatch(std::string_view text, std::stop_token stop) {
    std::lock_guard lock(mutex_);
    return index_.strongMatch(text, std::move(stop));
}

std::vector<Uuid> ClipboardStore::imagesWithoutText() const {
    std::lock_guard lock(mutex_);
    std::vector<const ClipboardEntry*> waiting;
    for (const auto& [id, entry] : index_.entries()) {
        // An empty recognised text counts as present, so that image is not offered again.
        if (entry.kind == ClipboardKind::image && !entry.imageText) waiting.push_back(&entry);
    }
    // The comparator is reversed to give newest first. The pointers stay valid because the lock is
    // held until the ids are copied out.
    std::sort(waiting.begin(), waiting.end(), [](const auto* a, const auto* b) { return oldestFirst(b, a); });
    std::vector<Uuid> ids;
    ids.reserve(waiting.size());
    for (const ClipboardEntry* entry : waiting) ids.push_back(entry->id);
    return ids;
}

void ClipboardStore::setImageText(const Uuid& id, std::string_view text, const ClipboardLimits& limits) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    ClipboardEntry updated = existing(id);
    const std::int64_t oldLength = updated.imageText ? length(*updated.imageText) : 0;
    // Room is what the limit leaves once the old text is removed. Example: limit 10,000, total
    // 9,800 and old text 50 give 250 bytes.
    std::string prefix = prefixWithin(text, limits.bytes - totalBytes() + oldLength);
    updated.byteCount += length(prefix) - oldLength;
    database_.execute("UPDATE entries SET image_text=?,bytes=? WHERE id=?",
                      {Database::text(prefix), Database::integer(updated.byteCount), idText(id)});
    updated.imageText = std::move(prefix);
    put(updated, true);
}

void ClipboardStore::rename(const Uuid& id, std::string_view title) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    ClipboardEntry updated = existing(id);
    // The file was already reopened for writing, even when an empty title then returns without a
    // change.
    std::string cut = text::prefixGraphemes(text::trimmed(title), maximumTitleLength);
    if (cut.empty()) return;
    // The title is part of the row's byte size, so the change in its length is added.
    updated.byteCount += length(cut) - length(updated.title);
    database_.execute("UPDATE entries SET title=?,bytes=? WHERE id=?",
                      {Database::text(cut), Database::integer(updated.byteCount), idText(id)});
    updated.title = std::move(cut);
    put(updated, true);
}

void ClipboardStore::setPinned(const Uuid& id, bool pinned, Date now) {
    std::lock_guard lock(mutex_);
    database_.reopenForWriting();
    ClipboardEntry updated = existing(id);
    // An unchanged state writes nothing and keeps the earlier pin time.
    if (updated.isPinned == pinned) return;
    const auto pinnedAt = pinned ? std::optional(StoredTime::stored(now)) : std::nullopt;
    database_.execute("UPDATE entries SET pinned=?,pinned_at=? WHERE id=?",
                      {Database::integer(pinned ? 1 : 0),
                       pinnedAt ? Database::real(StoredTime::seconds(*pinnedAt)) : Database::null(), idText(id)});
    updated.isPinned = pinned;
    updated.pinnedAt = pinnedAt;
    // Through put, pinning removes the entry's age keys and unpinning adds them back under its
    // copy time.
    put(updated, false);
}

ClipboardPayload ClipboardStore::payload(const Uuid& id) {
    std::lock_guard lock(mutex_);
    // Read from the file, not the index, so payloads never occupy memory between requests.
    const auto blobs = database_.query("SELECT payload FROM entries WHERE id=?", {idText(id)},
                                       [](const Database::Row& row) { return row.blob(0); });
    if (blobs.empty()) fail(ClipboardError::Case::missingItem);
    return ClipboardPayload::decoded(blobs.front());
}

std::optional<Bytes> ClipboardStore::thumbnail(const Uuid& id) {
    std::lock_guard lock(mutex_);
    const auto blobs = database_.query("SELECT thumbnail FROM entries WHERE id=?", {idText(id)},
                                       [](const Database::Row& row) { return row.blob(0); });
    // An id without a row gives none, while a row with an empty thumbnail gives empty data.
    if (blobs.empty()) return std::nullopt;
    return blobs.front();
}

} // namespace kivo
