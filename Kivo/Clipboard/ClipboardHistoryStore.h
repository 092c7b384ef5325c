#pragma once
// What the history controller asks of the clipboard store. Every call blocks on the disk, so the
// controller makes them on the store's own worker thread only; errors are thrown as the store
// throws them. StoreOf<ClipboardStore> is the real one; tests put a fake with failures in between.
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"
#include "KivoClipboard/ClipboardLimits.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "KivoClipboard/ClipboardStore.h"
#include "Platform/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <stop_token>
#include <string_view>
#include <vector>

namespace kivo {

class ClipboardHistoryStore {
public:
    using Date = ClipboardEntry::Date;
    virtual ~ClipboardHistoryStore() = default;

    virtual std::size_t count() const = 0;
    virtual std::int64_t byteCount() const = 0;
    virtual std::optional<ClipboardEntry> entry(const Uuid& id) const = 0;
    virtual std::vector<ClipboardEntry> search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                               std::stop_token stop) = 0;
    virtual std::optional<ClipboardEntry> strongMatch(std::string_view text, std::stop_token stop) = 0;
    virtual ClipboardPayload payload(const Uuid& id) = 0;
    // None without a row; empty data when the entry has no thumbnail.
    virtual std::optional<Bytes> thumbnail(const Uuid& id) = 0;
    // Images whose text has not been read yet, newest first.
    virtual std::vector<Uuid> imagesWithoutText() const = 0;
    virtual void setImageText(const Uuid& id, std::string_view text, const ClipboardLimits& limits) = 0;
    virtual void setPinned(const Uuid& id, bool pinned, Date now) = 0;
    virtual void rename(const Uuid& id, std::string_view title) = 0;
    virtual void deleteEntries(const std::vector<Uuid>& ids) = 0;
    virtual void clear(bool includingPinned) = 0;
    virtual void prune(const ClipboardLimits& limits, Date now) = 0;
    // The rows of the file left out as unreadable when it was opened.
    virtual std::vector<std::int64_t> unreadableRows() const = 0;
    // Why the file can only be read, so that nothing is recorded; none when it can be written.
    virtual std::optional<std::string> readOnlyReason() const = 0;
    // Opens a file that could only be read for writing when it can be written again (every change
    // does this itself); true when it can be written.
    virtual bool reopenForWriting() = 0;
};

// The store itself behind the interface; also reachable for the parts of the app that take it whole.
class ClipboardStoreHandle final : public ClipboardHistoryStore {
public:
    explicit ClipboardStoreHandle(const std::filesystem::path& file) : store_(file) {}

    ClipboardStore& store() { return store_; }

    std::size_t count() const override { return store_.count(); }
    std::int64_t byteCount() const override { return store_.byteCount(); }
    std::optional<ClipboardEntry> entry(const Uuid& id) const override { return store_.entry(id); }
    std::vector<ClipboardEntry> search(std::string_view query, ClipboardFilter filter, std::size_t limit,
                                       std::stop_token stop) override {
        return store_.search(query, filter, limit, std::move(stop));
    }
    std::optional<ClipboardEntry> strongMatch(std::string_view text, std::stop_token stop) override {
        return store_.strongMatch(text, std::move(stop));
    }
    ClipboardPayload payload(const Uuid& id) override { return store_.payload(id); }
    std::optional<Bytes> thumbnail(const Uuid& id) override { return store_.thumbnail(id); }
    std::vector<Uuid> imagesWithoutText() const override { return store_.imagesWithoutText(); }
    void setImageText(const Uuid& id, std::string_view text, const ClipboardLimits& limits) override {
        store_.setImageText(id, text, limits);
    }
    void setPinned(const Uuid& id, bool pinned, Date now) override { store_.setPinned(id, pinned, now); }
    void rename(const Uuid& id, std::string_view title) override { store_.rename(id, title); }
    void deleteEntries(const std::vector<Uuid>& ids) override { store_.deleteEntries(ids); }
    void clear(bool includingPinned) override { store_.clear(includingPinned); }
    void prune(const ClipboardLimits& limits, Date now) override { store_.prune(limits, now); }
    std::vector<std::int64_t> unreadableRows() const override { return store_.unreadableRows(); }
    std::optional<std::string> readOnlyReason() const override { return store_.readOnlyReason(); }
    bool reopenForWriting() override { return store_.reopenForWriting(); }

private:
    ClipboardStore store_;
};

} // namespace kivo
