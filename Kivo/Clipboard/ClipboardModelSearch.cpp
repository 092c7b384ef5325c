// The history list: the search text and filter, one search per change on the store thread, and
// only the latest search of the current opening applied.
#include "Kivo/Clipboard/ClipboardModel.h"

#include <algorithm>

namespace kivo {

void ClipboardModel::setQuery(std::string query) {
    assign(query_, std::move(query), &ClipboardModel::queryChanged);
    // The side effects run on every assignment, also of the same text.
    selecting_.stopNavigating();
    selecting_.endRange();
    assign(cleanPreview_, std::optional<std::string>(), &ClipboardModel::cleanPreviewChanged);
    if (!query_.empty()) onSearch();
    refresh();
}

void ClipboardModel::setFilter(ClipboardFilter filter) {
    assign(filter_, filter, &ClipboardModel::filterChanged);
    selecting_.endRange();
    refresh();
}

void ClipboardModel::cycleFilter(int step) {
    const auto count = static_cast<int>(allClipboardFilters.size());
    const auto found = std::find(allClipboardFilters.begin(), allClipboardFilters.end(), filter_);
    const int position = found == allClipboardFilters.end() ? 0 : static_cast<int>(found - allClipboardFilters.begin());
    // Steps of any size wrap at both ends.
    const int next = ((position + step) % count + count) % count;
    setFilter(allClipboardFilters[static_cast<std::size_t>(next)]);
}

void ClipboardModel::loadMore() {
    if (entries_.size() < limit_) return;
    limit_ += pageSize;
    refresh();
}

void ClipboardModel::refresh() {
    if (!isOpen_ || !calls_.isOpen()) return;
    searchTask_.cancel();
    const std::uint64_t generation = ++searchRevision_;
    assign(isSearching_, true, &ClipboardModel::isSearchingChanged);
    searchTask_ = onStore<std::vector<ClipboardEntry>>(
        [query = query_, filter = filter_, limit = limit_](ClipboardHistoryStore& store, std::stop_token stop) {
            return store.search(query, filter, limit, stop);
        },
        [this, generation](Outcome<std::vector<ClipboardEntry>> outcome) { applySearch(generation, std::move(outcome)); });
}

void ClipboardModel::applySearch(std::uint64_t generation, Outcome<std::vector<ClipboardEntry>> outcome) {
    if (isCancellation(outcome.error)) return;
    // A newer refresh or a close came in between: whichever search delivers last decides.
    if (generation != searchRevision_) return;
    if (outcome.error) {
        assign(isSearching_, false, &ClipboardModel::isSearchingChanged);
        setStatus(messageOf(outcome.error));
        return;
    }
    assign(entries_, std::move(*outcome.value), &ClipboardModel::entriesChanged);
    const auto listed = [this](const Uuid& id) {
        return std::any_of(entries_.begin(), entries_.end(), [&](const ClipboardEntry& entry) { return entry.id == id; });
    };
    std::optional<Uuid> focus = selecting_.focusedID();
    if (!focus || !listed(*focus)) focus = entries_.empty() ? std::nullopt : std::optional<Uuid>(entries_.front().id);
    if (pinChangePending_) {
        if (listed(*pinChangePending_)) focus = pinChangePending_;
        pinChangePending_.reset();
        ++pinRevision_;
        emit pinRevisionChanged();
    }
    selecting_.setFocus(focus);
    assign(isSearching_, false, &ClipboardModel::isSearchingChanged);
    preview_.load();
}

} // namespace kivo
