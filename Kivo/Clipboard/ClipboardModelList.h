#pragma once
// The listed history: the search text and filter, one search per change on the store thread, and
// only the latest search of the current opening applied. Pages of a hundred entries grow as the
// list reaches its end.
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

class ClipboardModelList final : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t pageSize = 100;

    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        // Runs on every query, also of the same text, and on every filter.
        std::function<void()> queryEdited;
        std::function<void()> filterEdited;
        // A search was applied: first while it still counts as searching (saying whether its text
        // differs from the one the list showed before), then once it ended.
        std::function<void(bool newText)> listed;
        std::function<void()> settled;
    };

    explicit ClipboardModelList(Services services) : services_(std::move(services)) {}
    ~ClipboardModelList() override { task_.cancel(); }

    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    ClipboardFilter filter() const { return filter_; }
    void setFilter(ClipboardFilter filter);
    void cycleFilter(int step);
    // The list reached its last row: one more page when the last search filled the limit.
    void loadMore();
    // Searches again with the query and filter as they are, when the history is open.
    void refresh();
    // Back to the first page; the next refresh searches that far.
    void rewind() { limit_ = pageSize; }
    // Drops the search under way: whatever it finds is never applied.
    void cancel();

    const std::vector<ClipboardEntry>& entries() const { return entries_; }
    std::size_t limit() const { return limit_; }
    bool isSearching() const { return isSearching_; }

    // Filled by the shell: the user typed a query.
    std::function<void()> onSearch = [] {};

signals:
    void queryChanged();
    void filterChanged();
    void entriesChanged();
    void isSearchingChanged();

private:
    void apply(std::uint64_t generation, std::string query,
               ClipboardModelStore::Outcome<std::vector<ClipboardEntry>> outcome);
    void setSearching(bool searching);

    Services services_;
    std::string query_;
    ClipboardFilter filter_ = ClipboardFilter::all;
    std::vector<ClipboardEntry> entries_;
    // The text the listed entries were found for.
    std::string listedQuery_;
    std::size_t limit_ = pageSize;
    bool isSearching_ = false;
    TaskHandle task_;
    std::uint64_t generation_ = 0;
};

} // namespace kivo
