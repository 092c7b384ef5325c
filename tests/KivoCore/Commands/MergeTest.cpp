/*
 * Checks how ResultMerger::merge orders and expands rows from three sources: scored local hits, an
 * optional assistant answer and an optional web row. Each parameterised MergeCase goes through
 * merged(), which adds the fixed test context and an optional row limit, and the resulting ids are
 * compared in order. Presets, typed values and toggles show up in those ids as the action key
 * after a '#'. The plain TEST blocks look at probabilities, details and limits on the rows
 * themselves.
 */
#include "KivoCore/Commands/ResultMerger.h"

#include "KivoCore/Commands/WebSearch.h"
#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kivo;
using namespace kivo::rows;

namespace {

// Builds a web row for the first site in the table, with the single word "cats" as its terms. A
// probability marks an assistant proposal. std::nullopt matches a row from a typed bang, which
// never carries one, and the merge places the two kinds differently.
ResultRow webRow(std::optional<double> probability) {
    return {*WebSearch::command({WebSearch::sites().front(), {0, 1}, probability}, "cats"), probability,
            std::nullopt};
}

// Shared target app of the two capability commands below.
const Capability::App systemEvents{"System", "com.apple.systemevents",
                                   Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
// A capability whose value is a boolean, so a typed on/off reads as a toggle of it.
const Command darkMode = capabilityCommand(Capability(systemEvents, "dark mode", "appearance preferences", "",
                                                      Capability::Operation::property({"aprp", "thme"}),
                                                      Capability::Value::boolean()));
// A capability whose value is one of three named choices, each paired with a code. The expected
// "#enum.pwon" id is the code listed with "on".
const Command powerState = capabilityCommand(
    Capability(systemEvents, "power state", std::nullopt, "", Capability::Operation::property({"pwst"}),
               Capability::Value::enumeration({{"on", "pwon"}, {"off", "pwof"}, {"standby", "stby"}})));

// Wraps hits into an assistant answer. Only the hit list varies between cases; every other field
// has the same fixed value.
std::optional<SemanticResult> answer(std::vector<SemanticHit> hits) {
    return SemanticResult{"query", std::move(hits), 0.05, std::chrono::duration<double>(0.3), 120, std::nullopt};
}

// One row of the ordering tables. Designated initializers must follow the field order. Omitted
// fields keep these defaults: no sources, no typed values, presets offered and a fresh answer.
struct MergeCase {
    std::string name = {};
    std::vector<LocalHit> local = {};
    std::optional<SemanticResult> semantic = {};
    std::optional<ResultRow> web = {};
    ParsedQuery query = {};
    bool offersPresets = true;
    bool isStale = false;
    std::vector<std::string> expected = {};
};

// Lets gtest print a failing case by its name.
void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

// Merges a case under the default context, in which nothing keeps the computer awake. limit
// defaults to no cap.
std::vector<ResultRow> merged(const MergeCase& c, std::optional<int> limit = std::nullopt) {
    return ResultMerger::merge(c.local, c.semantic, c.web, c.isStale, c.query, c.offersPresets, context(), limit);
}

class MergeOrder : public testing::TestWithParam<MergeCase> {};

// Compares ids only, which checks both the order and the appended action keys.
TEST_P(MergeOrder, ListsTheRows) { EXPECT_EQ(ids(merged(GetParam())), GetParam().expected); }

// Local hits count as strong when the first one scores 800 or more: local rows then lead and
// assistant hits follow, otherwise assistant hits come first, as the 799 case shows. Only the
// first local score decides, so 300 followed by 1000 is weak. A web row with a probability sits
// after strong local rows and ahead of weak ones; one without a probability leads everything. A
// command found by both sources is listed once, at its place in whichever source leads, and a
// repeated assistant hit once at its first place.
INSTANTIATE_TEST_SUITE_P(
    Sources, MergeOrder,
    testing::Values(
        MergeCase{.name = "NothingGivesNothing"},
        MergeCase{.name = "AnswerWithoutHits", .semantic = answer({})},
        MergeCase{.name = "LocalOnly", .local = {{app("a"), 120}, {app("b"), -40}}, .expected = {"app.a", "app.b"}},
        MergeCase{.name = "Score800IsStrongAndLeads",
                  .local = {{app("a"), 800}, {app("b"), 500}},
                  .semantic = answer({{app("c"), 0.9}}),
                  .expected = {"app.a", "app.b", "app.c"}},
        MergeCase{.name = "Score799IsWeakAndFollows",
                  .local = {{app("a"), 799}, {app("b"), 500}},
                  .semantic = answer({{app("c"), 0.9}}),
                  .expected = {"app.c", "app.a", "app.b"}},
        MergeCase{.name = "OnlyTheFirstLocalScoreCounts",
                  .local = {{app("a"), 300}, {app("b"), 1000}},
                  .semantic = answer({{app("c"), 0.9}}),
                  .expected = {"app.c", "app.a", "app.b"}},
        MergeCase{.name = "AssistantWebRowFollowsStrongLocalRows",
                  .local = {{app("a"), 1000}},
                  .semantic = answer({{app("c"), 0.9}}),
                  .web = webRow(0.7),
                  .expected = {"app.a", "web.google", "app.c"}},
        MergeCase{.name = "AssistantWebRowLeadsWeakLocalRows",
                  .local = {{app("a"), 500}},
                  .semantic = answer({{app("c"), 0.9}}),
                  .web = webRow(0.7),
                  .expected = {"web.google", "app.c", "app.a"}},
        MergeCase{.name = "ShortcutWebRowLeadsEvenAPerfectMatch",
                  .local = {{app("a"), 1000}},
                  .web = webRow(std::nullopt),
                  .expected = {"web.google", "app.a"}},
        MergeCase{.name = "SharedCommandStaysAtItsLocalPlace",
                  .local = {{app("a"), 900}, {app("b"), 850}},
                  .semantic = answer({{app("b"), 0.8}, {app("c"), 0.1}}),
                  .expected = {"app.a", "app.b", "app.c"}},
        MergeCase{.name = "SharedCommandStaysAtItsAssistantPlace",
                  .local = {{app("a"), 700}, {app("b"), 600}},
                  .semantic = answer({{app("c"), 0.5}, {app("b"), 0.3}}),
                  .expected = {"app.c", "app.b", "app.a"}},
        MergeCase{.name = "RepeatedAssistantHitListedOnce",
                  .semantic = answer({{app("c"), 0.6}, {app("d"), 0.3}, {app("c"), 0.2}}),
                  .expected = {"app.c", "app.d"}}),
    [](const auto& info) { return info.param.name; });

// Only the first row of the result, counted after duplicates are removed, is expanded into
// presets, here keep-awake for 1800, 3600 and 7200. A second row, a stale answer or offersPresets
// false leaves the plain "#request" row. A stop row dropped because nothing keeps awake still
// holds the first place, so the keep-awake row after it gets no presets. A typed value replaces
// the presets: percent 40 gives "#percent.40".
INSTANTIATE_TEST_SUITE_P(
    Presets, MergeOrder,
    testing::Values(
        MergeCase{.name = "FirstRowOffersThem",
                  .local = {{keepAwake(), 900}, {volume(), 850}},
                  .expected = {"action.keep-awake#for.1800", "action.keep-awake#for.3600",
                               "action.keep-awake#for.7200", "action.volume#request"}},
        MergeCase{.name = "NotUnderAStaleAnswer",
                  .local = {{keepAwake(), 900}, {volume(), 850}},
                  .isStale = true,
                  .expected = {"action.keep-awake#request", "action.volume#request"}},
        MergeCase{.name = "NotWhenTheCallerRefuses",
                  .local = {{keepAwake(), 900}},
                  .offersPresets = false,
                  .expected = {"action.keep-awake#request"}},
        MergeCase{.name = "NotForASecondRow",
                  .local = {{app("a"), 900}, {keepAwake(), 850}},
                  .semantic = answer({{keepAwake(), 0.9}}),
                  .expected = {"app.a", "action.keep-awake#request"}},
        MergeCase{.name = "ForTheFirstRowAfterDuplicatesGo",
                  .local = {{app("a"), 500}, {keepAwake(), 400}},
                  .semantic = answer({{keepAwake(), 0.9}, {app("a"), 0.2}}),
                  .expected = {"action.keep-awake#for.1800", "action.keep-awake#for.3600",
                               "action.keep-awake#for.7200", "app.a"}},
        MergeCase{.name = "DroppedStopRowStillHoldsTheFirstPlace",
                  .local = {{stopKeepingAwake(), 900}, {keepAwake(), 850}},
                  .expected = {"action.keep-awake#request"}},
        MergeCase{.name = "TypedValuesWinOverPresets",
                  .local = {{volume(), 900}},
                  .query = {{ParsedValue::percent(40)}, "volume"},
                  .expected = {"action.volume#percent.40"}}),
    [](const auto& info) { return info.param.name; });

// An assistant hit on an on/off capability does not take the typed on/off as its value.
INSTANTIATE_TEST_SUITE_P(
    Toggles, MergeOrder,
    testing::Values(
        MergeCase{.name = "LocalBooleanCapabilityKeepsThem",
                  .local = {{darkMode, 900}},
                  .query = {{ParsedValue::toggle(true)}, "dark mode"},
                  .expected = {darkMode.id() + "#on"}},
        MergeCase{.name = "AssistantBooleanCapabilityLosesThem",
                  .semantic = answer({{darkMode, 0.9}}),
                  .query = {{ParsedValue::toggle(true)}, "dark mode"},
                  .offersPresets = false,
                  .expected = {darkMode.id() + "#request"}},
        MergeCase{.name = "AssistantBooleanCapabilityOffersChoicesInstead",
                  .semantic = answer({{darkMode, 0.9}}),
                  .query = {{ParsedValue::toggle(true)}, "dark mode"},
                  .expected = {darkMode.id() + "#flip", darkMode.id() + "#on", darkMode.id() + "#off"}},
        MergeCase{.name = "AssistantBooleanCapabilityKeepsOtherValues",
                  .semantic = answer({{darkMode, 0.9}}),
                  .query = {{ParsedValue::toggle(false), ParsedValue::number(3)}, "dark mode"},
                  .expected = {darkMode.id() + "#request"}},
        MergeCase{.name = "AssistantEnumerationKeepsThem",
                  .semantic = answer({{powerState, 0.9}}),
                  .query = {{ParsedValue::toggle(true)}, "power state"},
                  .offersPresets = false,
                  .expected = {powerState.id() + "#enum.pwon"}}),
    [](const auto& info) { return info.param.name; });

// A local row also hit by the assistant takes the highest probability among its repeated hits: b
// is hit with 0.3, 0.7 and 0.5 and ends with 0.7. Local rows without a hit keep std::nullopt. The
// assistant-only row c follows the strong local rows and keeps its own 0.2.
TEST(Merge, LocalRowsCarryTheBestAssistantProbability) {
    const auto hits = answer({{app("b"), 0.3}, {app("c"), 0.2}, {app("b"), 0.7}, {app("b"), 0.5}});
    const auto rows = ResultMerger::merge({{app("a"), 900}, {app("b"), 850}, {app("e"), 820}}, hits, std::nullopt,
                                          false, {}, true, context(), std::nullopt);
    ASSERT_EQ(ids(rows), (std::vector<std::string>{"app.a", "app.b", "app.e", "app.c"}));
    EXPECT_EQ(rows[0].probability, std::nullopt);
    EXPECT_EQ(rows[1].probability, 0.7);
    EXPECT_EQ(rows[2].probability, std::nullopt);
    EXPECT_EQ(rows[3].probability, 0.2);
}

// Two typed percentages on one assistant hit give two rows. Each row keeps the hit's command and
// probability, can run, and shows its own value as its detail.
TEST(Merge, ExpandedRowsKeepTheCommandAndProbability) {
    const auto rows = ResultMerger::merge({}, answer({{volume(), 0.6}}), std::nullopt, false,
                                          {{ParsedValue::percent(20), ParsedValue::percent(30)}, "volume"}, true,
                                          context(), std::nullopt);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.command, volume());
        EXPECT_EQ(row.probability, 0.6);
        EXPECT_TRUE(row.canRun());
    }
    EXPECT_EQ(rows[0].detail(), "20%");
    EXPECT_EQ(rows[1].detail(), "30%");
}

// The stop row appears only when awakeUntil lies strictly after the context's now. An end equal to
// now hides it just as no end does, leaving app.a alone. When shown, the stop row leads, carries
// the assistant's 0.4, has no invocation yet can run, and names the end time. "tomorrow" is added
// when the end falls on the next day: 14:00 plus 19 hours is 9:00 the next day.
TEST(Merge, StopRowShowsOnlyWhileKeepingAwake) {
    struct Case {
        const char* name;
        std::optional<Date> awakeUntil;
        std::optional<std::string> detail;
    };
    const Case cases[] = {
        {"NothingRunning", std::nullopt, std::nullopt},
        {"EndedAnHourAgo", twoPM - 1h, std::nullopt},
        {"EndsNow", twoPM, std::nullopt},
        {"EndsToday", twoPM + 1h, "Keeping awake until 3:00 PM"},
        {"EndsTomorrow", twoPM + 19h, "Keeping awake until 9:00 AM tomorrow"},
    };
    for (const auto& c : cases) {
        const auto rows = ResultMerger::merge({{stopKeepingAwake(), 900}, {app("a"), 850}},
                                              answer({{stopKeepingAwake(), 0.4}}), std::nullopt, false, {}, true,
                                              context(c.awakeUntil), std::nullopt);
        if (!c.detail) {
            EXPECT_EQ(ids(rows), std::vector<std::string>{"app.a"}) << c.name;
            continue;
        }
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[0].id(), "action.stop-keeping-awake#running") << c.name;
        EXPECT_EQ(plain(rows[0].detail()), *c.detail) << c.name;
        EXPECT_EQ(rows[0].probability, 0.4) << c.name;
        EXPECT_EQ(rows[0].invocation(), std::nullopt) << c.name;
        EXPECT_TRUE(rows[0].canRun()) << c.name;
    }
}

TEST(Merge, LimitCutsAfterExpansion) {
    ParsedQuery tenValues{{}, "volume"};
    for (int percent = 10; percent <= 100; percent += 10) tenValues.values.push_back(ParsedValue::number(percent));
    const MergeCase c{.name = "TenReadings", .local = {{volume(), 900}, {app("a"), 850}}, .query = tenValues};

    const auto cut = merged(c, ResultMerger::maxRows);
    ASSERT_EQ(cut.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cut[i].id(), "action.volume#percent." + std::to_string((i + 1) * 10));

    const auto all = merged(c);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[9].id(), "action.volume#percent.100");
    EXPECT_EQ(all[10].id(), "app.a");

    EXPECT_EQ(merged(c, 11), all);
    EXPECT_TRUE(merged(c, 0).empty());
    EXPECT_TRUE(merged(c, -1).empty());
}

// Twenty files scored 900 down to 881 come out uncut and in score order when no limit is given.
// Passing maxLocalFileRows keeps the first 16, and maxRows keeps the first 8.
TEST(Merge, FileRowsAreCutToTheCallersLimit) {
    MergeCase c{.name = "TwentyFiles"};
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        // File ids embed the full path that file() builds under /home/me.
        names.push_back("file./home/me/note" + std::to_string(i) + ".txt");
        c.local.push_back({file("note" + std::to_string(i) + ".txt"), 900 - i});
    }
    EXPECT_EQ(ids(merged(c)), names);
    EXPECT_EQ(ids(merged(c, ResultMerger::maxLocalFileRows)),
              std::vector<std::string>(names.begin(), names.begin() + 16));
    EXPECT_EQ(ids(merged(c, ResultMerger::maxRows)), std::vector<std::string>(names.begin(), names.begin() + 8));
}

} // namespace
