#pragma once
// The clipboard history: every copy's metadata in memory (the search index), the copies themselves in the
// history file. Copies of content already stored only refresh the earlier entry; new copies are saved
// together with the removal of what the limits evict. The file is written first and memory follows only
// once the write succeeded. One operation runs at a time (one internal lock); it blocks on the disk, so
// callers use it from worker threads, never from the main thread.
#include "KivoClipboard/ClipboardDatabase.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"
#include "KivoClipboard/ClipboardLimits.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "KivoClipboard/ClipboardSearchIndex.h"
#include "Platform/Bytes.h"
#include "Platform/Uuid.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kivo {

class ClipboardStore {
public:
    using Date = ClipboardEntry::Date;

    // Where the history lives under a data folder ($XDG_DATA_HOME): Kivo/Clipboard/history.sqlite.
    static std::filesystem::path historyFile(const std::filesystem::path& dataHome);

    // Opens or migrates the file and loads every entry's metadata (never the payloads). Throws what opening
    // the database throws; a failure to read the rows is thrown the same way. A row whose id or kind
    // cannot be read is left out and stays in the file as it is (unreadableRows()).
    explicit ClipboardStore(const std::filesystem::path& file);

    // The rowids of the rows left out when the file was opened.
    const std::vector<std::int64_t>& unreadableRows() const { return unreadableRows_; }
    // Why the file is only read: nothing can be saved or changed; none when it can be written.
    std::optional<std::string> readOnlyReason() const;
    // Opens a file that could only be read for writing once it and its folder can be written again;
    // every change does this first. True when the file can be written.
    bool reopenForWriting();

    std::size_t count() const;
    std::optional<ClipboardEntry> entry(const Uuid& id) const;
    std::int64_t byteCount() const;

    // Stores a copy and gives the entry as stored: for content already stored, the earlier entry with the
    // new copy time. Throws CancellationError when `stop` was requested before it started,
    // ClipboardError(full) when the copy cannot fit even after evicting, ClipboardFileError(readOnly) when
    // the file or its folder may not be written, ClipboardError(storage).
    ClipboardEntry save(const ClipboardEntry& entry, const ClipboardPayload& payload, const Bytes& thumbnail,
                        const ClipboardLimits& limits, Date now, std::stop_token stop = {});

    std::vector<ClipboardEntry> search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                       std::stop_token stop = {});
    std::optional<ClipboardEntry> strongMatch(std::string_view text, std::stop_token stop = {});

    // Image entries still waiting for recognised text, newest copy first.
    std::vector<Uuid> imagesWithoutText() const;
    // Stores the recognised text, cut at a character boundary to what the byte limit leaves.
    void setImageText(const Uuid& id, std::string_view text, const ClipboardLimits& limits);
    // Trimmed and cut to 200 characters; an empty title changes nothing.
    void rename(const Uuid& id, std::string_view title);
    void setPinned(const Uuid& id, bool pinned, Date now);

    // Read from the file on demand. payload: ClipboardError(missingItem) without a row, the decoder's
    // error for a blob that no longer decodes. thumbnail: none without a row, empty data when there is none.
    ClipboardPayload payload(const Uuid& id);
    std::optional<Bytes> thumbnail(const Uuid& id);

    // In one transaction; unknown ids are ignored.
    void deleteEntries(const std::vector<Uuid>& ids);
    void clear(bool includingPinned);
    // Evicts what the limits no longer allow; ClipboardError(full) when pinned entries alone exceed them.
    void prune(const ClipboardLimits& limits, Date now);

    // 64 lower-case hex digits of SHA-256 over the payload's items; the order of the representations
    // inside an item does not matter, the order of the items does.
    static std::string fingerprint(const ClipboardPayload& payload);

    static constexpr std::size_t maximumTitleLength = 200;

private:
    void load();
    std::int64_t totalBytes() const;
    const ClipboardEntry& existing(const Uuid& id) const;
    ClipboardEntry refresh(const ClipboardEntry& stored, const ClipboardEntry& copy, const ClipboardLimits& limits,
                           Date now);
    ClipboardEntry insert(const ClipboardEntry& entry, const std::string& fingerprint, const ClipboardPayload& payload,
                          const Bytes& thumbnail, const ClipboardLimits& limits, Date now);
    std::vector<Uuid> victims(const ClipboardLimits& limits, Date now, std::int64_t incomingBytes,
                              std::int64_t incomingCount, bool allowPinnedOverflow) const;
    void evictAndCheck(const ClipboardLimits& limits, Date now);
    void deleteLocked(const std::vector<Uuid>& ids);
    void forget(const std::vector<Uuid>& ids);
    void rollback();
    // Every change of an entry in memory goes through these, so that the total and the age order follow.
    void put(const ClipboardEntry& entry, bool reindex);
    void track(const ClipboardEntry& entry);
    void untrack(const ClipboardEntry& entry);

    mutable std::mutex mutex_;
    ClipboardDatabase database_;
    ClipboardSearchIndex index_;
    std::unordered_map<std::string, Uuid> fingerprints_;
    std::vector<std::int64_t> unreadableRows_;
    // The content of a row left out still takes its fingerprint in the file: a copy of the same
    // content replaces that row.
    std::set<std::string> unreadableFingerprints_;
    // Unpinned entries oldest first, all and tokens only: eviction stops at the first entry it may keep
    // instead of sorting the whole history on every save.
    std::set<std::pair<Date, Uuid>> unpinnedByAge_;
    std::set<std::pair<Date, Uuid>> unpinnedTokensByAge_;
    std::int64_t totalBytes_ = 0;
};

} // namespace kivo
