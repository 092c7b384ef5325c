#include "ClipboardModelHarness.h"

namespace kivo::test {
namespace {

TEST(ClipboardModelSearch, OnlyTheLatestOfQuickSearchesIsApplied) {
    ModelHarness h;
    h.startOpen({{"apple"}, {"apricot", 1}, {"abc", 2}});
    h.store->searches.clear();
    h.model->setQuery("a");
    // The first search has answered, but its answer is still on the way back when the next key comes.
    h.storeThread.runNext();
    h.model->setQuery("ab");
    h.model->setQuery("abc");
    EXPECT_TRUE(h.model->isSearching());
    h.main.drain();
    EXPECT_TRUE(h.model->isSearching());
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"abc", "apricot", "apple"}));
    h.settle();
    EXPECT_FALSE(h.model->isSearching());
    EXPECT_EQ(h.titles(), std::vector<std::string>{"abc"});
    // The cancelled middle search never reached the store.
    ASSERT_EQ(h.store->searches.size(), 2u);
    EXPECT_EQ(h.store->searches[1].query, "abc");
}

TEST(ClipboardModelSearch, QueryAndFilterRunTheirEffectsOnEveryAssignment) {
    ModelHarness h;
    int searched = 0;
    h.model->onSearch = [&] { ++searched; };
    h.startOpen({{"apple"}});
    h.store->searches.clear();
    h.model->setQuery("app");
    h.model->setQuery("app");
    h.model->setQuery("");
    h.model->setFilter(ClipboardFilter::all);
    h.settle();
    // Non-empty assignments report a search; every assignment searches (three cancelled on the way).
    EXPECT_EQ(searched, 2);
    EXPECT_EQ(h.store->searches.size(), 1u);
    EXPECT_EQ(h.store->searches[0].filter, ClipboardFilter::all);
}

TEST(ClipboardModelSearch, FocusStaysWhereItWasOrFallsToTheFirstRow) {
    ModelHarness h;
    h.startOpen({{"apple"}, {"banana", 1}, {"cherry", 2}});
    EXPECT_EQ(h.model->focusedID(), h.ids["cherry"]);
    h.model->select(h.ids["apple"], false, false);
    h.model->setQuery("a");  // apple and banana still listed
    h.settle();
    EXPECT_EQ(h.model->focusedID(), h.ids["apple"]);
    h.model->setQuery("banana");
    h.settle();
    EXPECT_EQ(h.model->focusedID(), h.ids["banana"]);
    h.model->setQuery("nothing matches this");
    h.settle();
    EXPECT_TRUE(h.model->entries().empty());
    EXPECT_EQ(h.model->focusedID(), std::nullopt);
}

TEST(ClipboardModelSearch, AFailedSearchKeepsTheListAndShowsWhy) {
    ModelHarness h;
    h.startOpen({{"apple"}});
    h.store->failures[FailingStore::Op::search] = ClipboardError::Case::storage;
    h.model->setQuery("zzz");
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{"apple"});
    EXPECT_FALSE(h.model->isSearching());
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::storage)));
}

TEST(ClipboardModelSearch, TheListGrowsByAPageOnlyWhenTheLastPageWasFull) {
    ModelHarness h;
    std::vector<Seed> seeds;
    for (int i = 0; i < 120; ++i) seeds.push_back({"copy " + std::to_string(i), static_cast<double>(i)});
    h.startOpen(seeds);
    EXPECT_EQ(h.model->entries().size(), 100u);
    h.model->loadMore();
    h.settle();
    EXPECT_EQ(h.store->searches.back().limit, 200u);
    EXPECT_EQ(h.model->entries().size(), 120u);
    const auto searches = h.store->searches.size();
    h.model->loadMore();  // 120 < 200: nothing more to load
    h.settle();
    EXPECT_EQ(h.store->searches.size(), searches);
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    EXPECT_EQ(h.store->searches.back().limit, 100u);
}

TEST(ClipboardModelSearch, CycleFilterWrapsBothWays) {
    ModelHarness h;
    h.startOpen();
    const std::vector<std::tuple<ClipboardFilter, int, ClipboardFilter>> cases{
        {ClipboardFilter::all, 1, ClipboardFilter::text},
        {ClipboardFilter::pinned, 1, ClipboardFilter::all},
        {ClipboardFilter::all, -1, ClipboardFilter::pinned},
        {ClipboardFilter::link, -1, ClipboardFilter::file},
    };
    for (const auto& [from, step, to] : cases) {
        h.model->setFilter(from);
        h.model->cycleFilter(step);
        EXPECT_EQ(h.model->filter(), to) << rawValue(from) << " by " << step;
    }
}

} // namespace
} // namespace kivo::test
