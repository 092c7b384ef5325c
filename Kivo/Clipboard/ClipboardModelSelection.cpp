// Focus and the numbered multi-selection: clicks, Command toggles, Shift ranges from an anchor,
// arrow moves and select all. Works on the listed entries only; never touches the store.
#include "Kivo/Clipboard/ClipboardModel.h"

#include <algorithm>

namespace kivo {
namespace {

std::optional<std::size_t> indexOf(const std::vector<ClipboardEntry>& entries, const Uuid& id) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) return i;
    return std::nullopt;
}

} // namespace

std::vector<Uuid> ClipboardModel::selectedIDs() const {
    if (!selection_.empty()) return selection_;
    if (focusedID_) return {*focusedID_};
    return {};
}

std::optional<ClipboardEntry> ClipboardModel::focusedEntry() const {
    if (!focusedID_) return std::nullopt;
    if (auto index = indexOf(entries_, *focusedID_)) return entries_[*index];
    return std::nullopt;
}

void ClipboardModel::focus(std::optional<Uuid> id) {
    assign(focusedID_, std::move(id), &ClipboardModel::focusedIDChanged);
    // The clean-text preview belongs to one focus.
    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
}

void ClipboardModel::select(const Uuid& id, bool extending, bool range) {
    assign(isRenaming_, false, &ClipboardModel::isRenamingChanged);
    isNavigating_ = true;
    if (range) {
        if (!rangeAnchor_) {
            rangeAnchor_ = focusedID_;
            selectionBeforeRange_ = selection_;
        }
        const auto a = rangeAnchor_ ? indexOf(entries_, *rangeAnchor_) : std::nullopt;
        const auto b = indexOf(entries_, id);
        if (a && b) {
            // Every Shift-click rebuilds the range from what was chosen before the first one.
            std::vector<Uuid> chosen = selectionBeforeRange_;
            for (std::size_t i = std::min(*a, *b); i <= std::max(*a, *b); ++i)
                if (std::find(chosen.begin(), chosen.end(), entries_[i].id) == chosen.end())
                    chosen.push_back(entries_[i].id);
            assign(selection_, std::move(chosen), &ClipboardModel::selectionChanged);
            focus(id);
            preview_.load();
            return;
        }
    }
    std::vector<Uuid> chosen;
    if (extending) {
        chosen = selection_;
        if (auto found = std::find(chosen.begin(), chosen.end(), id); found != chosen.end())
            chosen.erase(found);
        else
            chosen.push_back(id);
    }
    assign(selection_, std::move(chosen), &ClipboardModel::selectionChanged);
    if (!range) rangeAnchor_.reset();
    focus(id);
    preview_.load();
}

void ClipboardModel::move(int step, bool extending) {
    if (entries_.empty()) return;
    const auto current = focusedID_ ? indexOf(entries_, *focusedID_).value_or(0) : std::size_t{0};
    const auto last = static_cast<long long>(entries_.size()) - 1;
    const auto next = static_cast<std::size_t>(std::clamp(static_cast<long long>(current) + step, 0LL, last));
    if (extending) return select(entries_[next].id, false, true);
    rangeAnchor_.reset();
    isNavigating_ = true;
    focus(entries_[next].id);
    preview_.load();
}

void ClipboardModel::selectAll() {
    std::vector<Uuid> all;
    all.reserve(entries_.size());
    for (const auto& entry : entries_) all.push_back(entry.id);
    assign(selection_, std::move(all), &ClipboardModel::selectionChanged);
    rangeAnchor_.reset();
    setCleanPreview(std::nullopt);
    preview_.load();
}

void ClipboardModel::clearSelection() {
    assign(selection_, {}, &ClipboardModel::selectionChanged);
    rangeAnchor_.reset();
    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
    preview_.load();
}

} // namespace kivo
