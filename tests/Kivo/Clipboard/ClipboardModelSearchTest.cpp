/*
 * Checks how the model's list turns query, filter and paging changes into store searches and
 * applies their answers to the list and the focus. A search is answered on the harness's store
 * thread and its answer is applied on the main queue. The tests step these separately with runNext
 * and drain, or finish both with settle. The store's searches log records each search that reached
 * the store, with its query, filter and limit. A stale or cancelled search must never overwrite a
 * newer one or move a focus the user set.
 */
#include "ClipboardModelHarness.h"

#include <algorithm>

namespace kivo::test {
namespace {

TEST(ClipboardModelSearch, OnlyTheLatestOfQuickSearchesIsApplied) {
    ModelHarness h;
    // Newest first, the rows are abc, apricot, apple. The log is cleared after opening, so it
    // counts only the searches below.
    h.startOpen({{"apple"}, {"apricot", 1}, {"abc", 2}});
    h.store->searches.clear();
    h.model->list().setQuery("a");
    // The first search has answered, but its answer is still on the way back when the next key comes.
    h.storeThread.runNext();
    h.model->list().setQuery("ab");
    h.model->list().setQuery("abc");
    EXPECT_TRUE(h.model->list().isSearching());
    // The answer for a matches every row, so the titles look unchanged. isSearching staying true
    // shows that the answer was not taken as final.
    h.main.drain();
    EXPECT_TRUE(h.model->list().isSearching());
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"abc", "apricot", "apple"}));
    h.settle();
    EXPECT_FALSE(h.model->list().isSearching());
    EXPECT_EQ(h.titles(), std::vector<std::string>{"abc"});
    // The cancelled middle search never reached the store.
    ASSERT_EQ(h.store->searches.size(), 2u);
    EXPECT_EQ(h.store->searches[1].query, "abc");
}

TEST(ClipboardModelSearch, QueryAndFilterRunTheirEffectsOnEveryAssignment) {
    ModelHarness h;
    int searched = 0;
    h.model->list().onSearch = [&] { ++searched; };
    h.startOpen({{"apple"}});
    h.store->searches.clear();
    // Assigning the same query twice still counts twice. The empty query searches but does not
    // report.
    h.model->list().setQuery("app");
    h.model->list().setQuery("app");
    h.model->list().setQuery("");
    h.model->list().setFilter(ClipboardFilter::all);
    h.settle();
    // Non-empty assignments report a search; every assignment searches (three cancelled on the way).
    EXPECT_EQ(searched, 2);
    EXPECT_EQ(h.store->searches.size(), 1u);
    EXPECT_EQ(h.store->searches[0].filter, ClipboardFilter::all);
}

TEST(ClipboardModelSearch, FocusStaysWhereTheUserPutItOrFallsToTheFirstRow) {
    ModelHarness h;
    h.startOpen({{"apple"}, {"banana", 1}, {"cherry", 2}});
    // Opening focuses the newest row.
    EXPECT_EQ(h.model->selecting().focusedID(), h.ids["cherry"]);
    h.model->list().setQuery("a");
    // The user clicks before the new text's result arrives: the click is theirs to keep.
    h.model->moves().select(h.ids["apple"], false, false);
    h.settle();
    EXPECT_EQ(h.model->selecting().focusedID(), h.ids["apple"]);
    // banana matches only one row, so the focus falls to that first row.
    h.model->list().setQuery("banana");
    h.settle();
    EXPECT_EQ(h.model->selecting().focusedID(), h.ids["banana"]);
    h.model->list().setQuery("nothing matches this");
    h.settle();
    EXPECT_TRUE(h.model->list().entries().empty());
    // With no rows there is no focus, rather than a stale one.
    EXPECT_EQ(h.model->selecting().focusedID(), std::nullopt);
}

TEST(ClipboardModelSearch, ATypedSearchFocusesItsFirstEntryUnlessTheUserMovedTheFocus) {
    const std::string wanted = "kvm C 00017 cedar";
    enum class Move { none, downAfterTyping, clickBeforeResult, clickThenTypeMore };
    struct Case {
        const char* name;
        // When false, every key is sent before any result arrives.
        bool keyByKey;  // each key's result arrives before the next key
        Move move;
        const char* focused;
    };
    const Case cases[] = {
        {"typed at a person's pace", true, Move::none, "kvm C 00017 cedar"},
        {"typed at once", false, Move::none, "kvm C 00017 cedar"},
        {"arrow down once the result is there", true, Move::downAfterTyping, nullptr},
        {"a click while the last search runs", true, Move::clickBeforeResult, "kvm C 00013 cedar"},
        {"a click, then more typing", true, Move::clickThenTypeMore, "kvm C 00017 cedar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelHarness h;
        h.startOpen({{"kvm C 00011 cedar"}, {"kvm C 00013 cedar", 2}, {"kvm C 00017 cedar", 4}, {"kvm C 00019 cedar", 6},
                     {"kvm C 00022 fjord", 8}});
        // This variant first types only the first ten characters, kvm C 0001, which match all four
        // cedar rows.
        const std::string typed = c.move == Move::clickThenTypeMore ? wanted.substr(0, 10) : wanted;
        for (std::size_t length = 1; length <= typed.size(); ++length) {
            h.model->list().setQuery(typed.substr(0, length));
            if (c.keyByKey && length < typed.size()) h.settle();
        }
        if (c.move == Move::clickBeforeResult || c.move == Move::clickThenTypeMore)
            h.model->moves().select(h.ids["kvm C 00013 cedar"], false, false);
        h.settle();
        // Typing after the click hands focus back to the search, so it ends on the wanted row.
        if (c.move == Move::clickThenTypeMore) {
            for (std::size_t length = typed.size() + 1; length <= wanted.size(); ++length) {
                h.model->list().setQuery(wanted.substr(0, length));
                h.settle();
            }
        }
        ASSERT_FALSE(h.model->list().entries().empty());
        EXPECT_EQ(h.titles().front(), wanted);
        std::optional<Uuid> expected = c.focused ? std::optional<Uuid>(h.ids.at(c.focused)) : std::nullopt;
        if (c.move == Move::downAfterTyping) {
            ASSERT_GE(h.model->list().entries().size(), 2u);
            // A manual move after the result arrives counts as the user's choice, so the expected
            // focus becomes row 1.
            h.model->moves().move(1, false);
            expected = h.model->list().entries()[1].id;
        }
        EXPECT_EQ(h.model->selecting().focusedID(), expected);
        // A new copy refreshes the list for the same text: the focus stays where it is.
        h.seedImage("kvm C 00017 cedar again", 10, {Bytes{1, 2, 3}});
        h.model->list().refresh();
        h.settle();
        const auto titles = h.titles();
        EXPECT_NE(std::find(titles.begin(), titles.end(), "kvm C 00017 cedar again"), titles.end());
        EXPECT_EQ(h.model->selecting().focusedID(), expected);
    }
}

TEST(ClipboardModelSearch, AFailedSearchKeepsTheListAndShowsWhy) {
    ModelHarness h;
    h.startOpen({{"apple"}});
    // Only the search operation fails. The earlier answer stays on screen, and the error becomes
    // the status.
    h.store->failures[FailingStore::Op::search] = ClipboardError::Case::storage;
    h.model->list().setQuery("zzz");
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{"apple"});
    EXPECT_FALSE(h.model->list().isSearching());
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::storage)));
}

TEST(ClipboardModelSearch, TheListGrowsByAPageOnlyWhenTheLastPageWasFull) {
    ModelHarness h;
    std::vector<Seed> seeds;
    for (int i = 0; i < 120; ++i) seeds.push_back({"copy " + std::to_string(i), static_cast<double>(i)});
    h.startOpen(seeds);
    // The first page holds 100 rows even though 120 are stored.
    EXPECT_EQ(h.model->list().entries().size(), 100u);
    h.model->list().loadMore();
    h.settle();
    // Loading more doubles the limit from 100 to 200, and the list now shows all 120 rows.
    EXPECT_EQ(h.store->searches.back().limit, 200u);
    EXPECT_EQ(h.model->list().entries().size(), 120u);
    const auto searches = h.store->searches.size();
    // The last answer of 120 rows came back short of its 200 limit, so no further search is
    // issued.
    h.model->list().loadMore();  // 120 < 200: nothing more to load
    h.settle();
    EXPECT_EQ(h.store->searches.size(), searches);
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    // Reopening resets the page limit to 100.
    EXPECT_EQ(h.store->searches.back().limit, 100u);
}

TEST(ClipboardModelSearch, CycleFilterWrapsBothWays) {
    ModelHarness h;
    h.startOpen();
    // Each tuple is a starting filter, a step and the expected result. all and pinned sit at the
    // two ends and wrap into each other, and file comes just before link.
    const std::vector<std::tuple<ClipboardFilter, int, ClipboardFilter>> cases{
        {ClipboardFilter::all, 1, ClipboardFilter::text},
        {ClipboardFilter::pinned, 1, ClipboardFilter::all},
        {ClipboardFilter::all, -1, ClipboardFilter::pinned},
        {ClipboardFilter::link, -1, ClipboardFilter::file},
    };
    for (const auto& [from, step, to] : cases) {
        h.model->list().setFilter(from);
        h.model->list().cycleFilter(step);
        // rawValue prints the starting filter as a number when a case fails.
        EXPECT_EQ(h.model->list().filter(), to) << rawValue(from) << " by " << step;
    }
}

} // namespace
} // namespace kivo::test
