/*
 * Keeps the query, the filter and the page limit, and every change runs refresh, which cancels the
 * previous search and starts one on the store thread. Each refresh takes a new generation number,
 * and apply drops any result whose generation is no longer current, so only the latest search
 * lands. cancel bumps the generation to drop a search still in flight. An applied result tells the
 * services whether its text is new, then that the search settled.
 */
#include "Kivo/Clipboard/ClipboardModelList.h"

#include <algorithm>

namespace kivo {

void ClipboardModelList::setQuery(std::string query) {
    if (query_ != query) {
        query_ = std::move(query);
        emit queryChanged();
    }
    // Called even when the text is unchanged, so a repeated query still reaches the services.
    services_.queryEdited();
    if (!query_.empty()) onSearch();
    refresh();
}

void ClipboardModelList::setFilter(ClipboardFilter filter) {
    if (filter_ != filter) {
        filter_ = filter;
        emit filterChanged();
    }
    services_.filterEdited();
    refresh();
}

void ClipboardModelList::cycleFilter(int step) {
    const auto count = static_cast<int>(allClipboardFilters.size());
    const auto found = std::find(allClipboardFilters.begin(), allClipboardFilters.end(), filter_);
    const int position = found == allClipboardFilters.end() ? 0 : static_cast<int>(found - allClipboardFilters.begin());
    // Steps of any size wrap at both ends.
    const int next = ((position + step) % count + count) % count;
    setFilter(allClipboardFilters[static_cast<std::size_t>(next)]);
}

void ClipboardModelList::loadMore() {
    // A search that returned fewer entries than the limit has reached the end, so no page is
    // added.
    if (entries_.size() < limit_) return;
    limit_ += pageSize;
    refresh();
}

void ClipboardModelList::cancel() {
    ++generation_;
    task_.cancel();
}

void ClipboardModelList::refresh() {
    // While the history or the store is closed nothing is searched, though the query and the
    // filter still change.
    if (!services_.host.isOpen() || !services_.store.isOpen()) return;
    task_.cancel();
    const std::uint64_t generation = ++generation_;
    setSearching(true);
    task_ = services_.store.run<std::vector<ClipboardEntry>>(
        [query = query_, filter = filter_, limit = limit_](ClipboardHistoryStore& store, std::stop_token stop) {
            return store.search(query, filter, limit, stop);
        },
        [this, generation, query = query_](ClipboardModelStore::Outcome<std::vector<ClipboardEntry>> outcome) mutable {
            apply(generation, std::move(query), std::move(outcome));
        });
}

void ClipboardModelList::apply(std::uint64_t generation, std::string query,
                               ClipboardModelStore::Outcome<std::vector<ClipboardEntry>> outcome) {
    // A cancelled search changes no state at all.
    if (ClipboardModelStore::isCancellation(outcome.error)) return;
    // A newer refresh or a close came in between: whichever search delivers last decides.
    if (generation != generation_) return;
    if (outcome.error) {
        setSearching(false);
        services_.host.setStatus(ClipboardModelStore::messageOf(outcome.error));
        return;
    }
    // Emits only when the found entries differ from the listed ones.
    if (entries_ != *outcome.value) {
        entries_ = std::move(*outcome.value);
        emit entriesChanged();
    }
    const bool newText = query != listedQuery_;
    listedQuery_ = std::move(query);
    services_.listed(newText);
    setSearching(false);
    services_.settled();
}

void ClipboardModelList::setSearching(bool searching) {
    if (isSearching_ == searching) return;
    isSearching_ = searching;
    emit isSearchingChanged();
}

} // namespace kivo
