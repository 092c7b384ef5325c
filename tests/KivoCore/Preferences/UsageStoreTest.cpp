#include "KivoCore/Preferences/UsageStore.h"

#include "RecordingDefaults.h"
#include "tests/Platform/DefaultsValuePrinter.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <limits>
#include <optional>

using kivo::DefaultsValue;
using kivo::UsageCounts;
using kivo::UsageStore;
using Dictionary = DefaultsValue::Dictionary;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

struct LoadCase {
    std::string name;
    std::optional<DefaultsValue> stored;  // absent: no "usage" key
    UsageCounts loaded;
    std::optional<Dictionary> rewritten;  // absent: nothing may be written
};

class UsageStoreLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(UsageStoreLoading, LoadsAndMigratesOnce) {
    const auto& c = GetParam();
    RecordingDefaults defaults(c.stored ? Dictionary{{"usage", *c.stored}} : Dictionary{});

    UsageStore store(defaults);
    EXPECT_EQ(store.counts(), c.loaded);
    if (!c.rewritten) {
        EXPECT_THAT(defaults.writes, IsEmpty());
        EXPECT_EQ(defaults.get("usage"), c.stored);  // a malformed value stays until the next write
        return;
    }
    EXPECT_THAT(defaults.writes, ElementsAre("usage"));
    EXPECT_EQ(defaults.get("usage"), DefaultsValue(*c.rewritten));

    // Loading the migrated value again finds nothing left to rename.
    defaults.writes.clear();
    UsageStore again(defaults);
    EXPECT_EQ(again.counts(), c.loaded);
    EXPECT_THAT(defaults.writes, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageStoreLoading,
    testing::Values(
        LoadCase{"FirstLaunch", std::nullopt, {}, std::nullopt},
        LoadCase{"PlainCounts", Dictionary{{"app.Notes", 4}}, {{"app.Notes", 4}}, std::nullopt},
        LoadCase{"NotADictionary", DefaultsValue("app.Notes"), {}, std::nullopt},
        LoadCase{"OneCountNotAnInteger", Dictionary{{"app.Notes", 4}, {"app.Mail", "2"}}, {}, std::nullopt},
        LoadCase{"RealCount", Dictionary{{"app.Notes", 4.0}}, {}, std::nullopt},
        LoadCase{"OldIdSumsWithCurrent",
                 Dictionary{{"action.Keep Awake for 1 Hour", 3}, {"action.Keep Awake", 2}},
                 {{"action.Keep Awake", 5}},
                 Dictionary{{"action.Keep Awake", 5}}},
        LoadCase{"BothOldIdsAlone",
                 Dictionary{{"action.Keep Awake for 1 Hour", 1}, {"action.Toggle Dark Mode", 7}, {"app.Notes", 2}},
                 {{"action.Keep Awake", 1}, {"capability.com.apple.systemevents/aprp.thme", 7}, {"app.Notes", 2}},
                 Dictionary{{"action.Keep Awake", 1},
                            {"capability.com.apple.systemevents/aprp.thme", 7},
                            {"app.Notes", 2}}},
        LoadCase{"SumStopsAtLargestCount",
                 Dictionary{{"action.Toggle Dark Mode", largest}, {"capability.com.apple.systemevents/aprp.thme", 5}},
                 {{"capability.com.apple.systemevents/aprp.thme", largest}},
                 Dictionary{{"capability.com.apple.systemevents/aprp.thme", largest}}}),
    [](const auto& info) { return info.param.name; });

TEST(UsageStore, RecordCountsAndWritesEverything) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", 2}}}});
    UsageStore store(defaults);

    store.record("app.Notes", true);
    store.record("app.Mail", true);
    EXPECT_EQ(store.counts(), (UsageCounts{{"app.Notes", 3}, {"app.Mail", 1}}));
    EXPECT_EQ(defaults.get("usage"), DefaultsValue(Dictionary{{"app.Notes", 3}, {"app.Mail", 1}}));
    EXPECT_EQ(UsageStore(defaults).counts(), store.counts());
}

TEST(UsageStore, RecordWhileLearningIsOffChangesNothing) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", 2}}}});
    UsageStore store(defaults);

    store.record("app.Notes", false);
    store.record("app.Mail", false);
    EXPECT_EQ(store.counts(), (UsageCounts{{"app.Notes", 2}}));
    EXPECT_THAT(defaults.writes, IsEmpty());
}

TEST(UsageStore, RecordReplacesMalformedStoredValue) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", "many"}}}});
    UsageStore store(defaults);

    store.record("app.Mail", true);
    EXPECT_EQ(defaults.get("usage"), DefaultsValue(Dictionary{{"app.Mail", 1}}));
}

TEST(UsageStore, RecordStopsAtLargestCount) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", largest}}}});
    UsageStore store(defaults);

    store.record("app.Notes", true);
    EXPECT_EQ(store.counts().at("app.Notes"), largest);
}

TEST(UsageStore, RankingCountsAreEmptyWhileLearningIsOffButKept) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", 2}}}});
    UsageStore store(defaults);

    EXPECT_THAT(store.rankingCounts(false), IsEmpty());
    EXPECT_EQ(store.rankingCounts(true), (UsageCounts{{"app.Notes", 2}}));
}

TEST(UsageStore, ClearRemovesTheKeyAndCountingStartsAgain) {
    RecordingDefaults defaults(Dictionary{{"usage", Dictionary{{"app.Notes", 2}, {"app.Mail", 5}}}});
    UsageStore store(defaults);

    store.clear();
    EXPECT_THAT(store.counts(), IsEmpty());
    EXPECT_EQ(defaults.get("usage"), std::nullopt);

    store.record("app.Notes", true);
    EXPECT_EQ(defaults.get("usage"), DefaultsValue(Dictionary{{"app.Notes", 1}}));
}

} // namespace
