#pragma once
// A clipboard in memory for tests: items and a change count that every clear moves, as on the
// system clipboard. Tests copy into it as another app would and can make writes fail.
#include "Platform/Pasteboard.h"

#include <functional>

namespace kivo {

class MemoryPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<PasteboardItem>> items() const override;
    std::optional<PasteboardSource> source() const override { return source_; }
    std::optional<PasteboardOversize> oversized() const override { return oversized_; }
    bool isAccessDenied() const override { return accessDenied_; }

    bool writeItems(const std::vector<PasteboardItem>& items) override;
    bool writeFileURLs(const std::vector<Url>& urls) override;
    bool setString(std::string_view value, const std::string& type) override;
    bool shareWriteAsPrimarySelection() override;

    // What another app's copy does: clears (one change) and writes.
    void copy(std::vector<PasteboardItem> items, std::optional<PasteboardSource> source = std::nullopt);
    // What another app's copy too large for the history does: no items, and what it was.
    void copyOversized(PasteboardOversize oversize, std::optional<PasteboardSource> source = std::nullopt);
    // A clipboard whose item list cannot be read.
    void setUnreadable();
    void setAccessDenied(bool denied) { accessDenied_ = denied; }
    // Writes clear the clipboard and then fail; setString fails without touching it.
    void setRefusingWrites(bool refusing) { refusingWrites_ = refusing; }
    void setRefusingStrings(bool refusing) { refusingStrings_ = refusing; }
    // A platform without a primary selection.
    void setRefusingPrimarySelection(bool refusing) { refusingPrimary_ = refusing; }
    // Called after each read of the items, before it returns: a copy made while the content is read.
    std::function<void()> onRead;
    int readCount() const { return readCount_; }
    // What the last shared write put on the primary selection; none before any.
    const std::optional<std::vector<PasteboardItem>>& primarySelection() const { return primarySelection_; }

private:
    void clear();

    std::optional<std::vector<PasteboardItem>> items_ = std::vector<PasteboardItem>{};
    std::optional<PasteboardSource> source_;
    std::optional<PasteboardOversize> oversized_;
    std::optional<std::vector<PasteboardItem>> primarySelection_;
    std::int64_t changeCount_ = 0;
    bool accessDenied_ = false;
    bool refusingWrites_ = false;
    bool refusingStrings_ = false;
    bool refusingPrimary_ = false;
    mutable int readCount_ = 0;
};

} // namespace kivo
