/*
 * Keeps clipboard contents in plain members with no locking. clear empties the contents and moves
 * the change count, and every write or simulated copy calls it first.
 */
#include "Platform/Memory/MemoryPasteboard.h"

namespace kivo {

std::optional<std::vector<PasteboardItem>> MemoryPasteboard::items() const {
    auto result = items_;
    // Counted, and onRead called, only after the copy is taken, so a copy made inside onRead shows
    // up on the next read.
    ++readCount_;
    if (onRead) onRead();
    return result;
}

void MemoryPasteboard::clear() {
    items_ = std::vector<PasteboardItem>{};
    source_.reset();
    oversized_.reset();
    ++changeCount_;
}

bool MemoryPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    // Cleared before the refusal check, so a refused write still empties the clipboard and bumps
    // the change count.
    clear();
    if (refusingWrites_) return false;
    items_ = items;
    return true;
}

bool MemoryPasteboard::writeFileURLs(const std::vector<Url>& urls) {
    clear();
    if (refusingWrites_) return false;
    for (const auto& url : urls) {
        PasteboardItem item;
        item.setString("public.file-url", url.string());
        items_->push_back(std::move(item));
    }
    return true;
}

bool MemoryPasteboard::setString(std::string_view value, const std::string& type) {
    if (refusingStrings_) return false;
    // Unlike the writes, setString neither clears nor moves the change count; it adds the type to
    // the first item, creating one if needed.
    if (!items_) items_ = std::vector<PasteboardItem>{};
    if (items_->empty()) items_->emplace_back();
    items_->front().setString(type, value);
    return true;
}

bool MemoryPasteboard::shareWriteAsPrimarySelection() {
    // Fails when the item list is unreadable, leaving any earlier primary selection in place.
    if (refusingPrimary_ || !items_) return false;
    primarySelection_ = items_;
    return true;
}

void MemoryPasteboard::copy(std::vector<PasteboardItem> items, std::optional<PasteboardSource> source) {
    clear();
    items_ = std::move(items);
    source_ = std::move(source);
}

void MemoryPasteboard::copyOversized(PasteboardOversize oversize, std::optional<PasteboardSource> source) {
    clear();
    oversized_ = oversize;
    source_ = std::move(source);
}

void MemoryPasteboard::setUnreadable() {
    clear();
    items_.reset();
}

} // namespace kivo
