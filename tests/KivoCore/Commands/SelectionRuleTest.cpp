/*
 * Checks SelectionRule::keptIndex, which decides whether the selection follows a row into a new
 * result list. Each case gives the old rows, the selected index, the replacement rows and whether
 * the user moved the selection. std::nullopt means the default selection is used.
 */
#include "KivoCore/Commands/SelectionRule.h"

#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kivo;
using namespace kivo::rows;

namespace {

ResultRow plainRow(const std::string& name, std::optional<double> probability = std::nullopt) {
    return {app(name), probability, std::nullopt};
}

// A keep-awake row for a number of seconds. Its key "for.N" is part of the id, so different
// durations count as different rows.
ResultRow awakeFor(std::int64_t seconds) {
    const auto end = ActionInvocation::End::after(seconds);
    return {keepAwake(), std::nullopt,
            ResolvedAction{ActionInvocation::keepAwake(AwakeScope::macAndDisplay, end),
                           "For " + std::to_string(seconds) + " seconds", "for." + std::to_string(seconds)}};
}

// Fields are filled by position in the table below.
struct SelectionCase {
    std::string name;
    std::vector<ResultRow> old;
    int selected;
    std::vector<ResultRow> replacement;
    bool userMoved;
    std::optional<int> expected;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class SelectionRuleCase : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionRuleCase, KeepsOnlyTheUsersChoice) {
    const auto& c = GetParam();
    EXPECT_EQ(SelectionRule::keptIndex(c.old, c.selected, c.replacement, c.userMoved), c.expected);
}

const std::vector<ResultRow> fourRows = {plainRow("a"), plainRow("b"), plainRow("c"), plainRow("d")};

// Only a selection the user moved is kept, and only when a replacement row has the same id as the
// old selected row; its new index is returned. The first such row wins, and probability is
// ignored. An index outside the old rows, an empty list on either side or an id that is gone all
// fall back to the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRuleCase,
    testing::Values(
        SelectionCase{"NotMovedIsDefaultEvenWhenPresent", fourRows, 2, fourRows, false, std::nullopt},
        SelectionCase{"MovedRowStaysInPlace", fourRows, 2, fourRows, true, 2},
        SelectionCase{"MovedRowFollowedToTheTop", fourRows, 3,
                      {plainRow("d"), plainRow("a"), plainRow("b"), plainRow("c")}, true, 0},
        SelectionCase{"ChangedProbabilityIsTheSameRow", fourRows, 1, {plainRow("x"), plainRow("b", 0.9)}, true, 1},
        SelectionCase{"GoneRowIsDefault", fourRows, 1, {plainRow("a"), plainRow("c")}, true, std::nullopt},
        SelectionCase{"OtherReadingOfTheActionIsDefault", {awakeFor(1800), awakeFor(3600)}, 1,
                      {awakeFor(1800), awakeFor(7200)}, true, std::nullopt},
        SelectionCase{"SameReadingOfTheActionIsKept", {awakeFor(1800), awakeFor(3600)}, 1,
                      {plainRow("a"), awakeFor(3600)}, true, 1},
        SelectionCase{"PlainRowIsNotItsActionRow", {plainRow("a"), ResultRow{keepAwake(), std::nullopt, std::nullopt}},
                      1, {awakeFor(1800)}, true, std::nullopt},
        SelectionCase{"NegativeSelection", fourRows, -1, fourRows, true, std::nullopt},
        SelectionCase{"SelectionAtTheOldCount", fourRows, 4, fourRows, true, std::nullopt},
        SelectionCase{"NoOldRows", {}, 0, fourRows, true, std::nullopt},
        SelectionCase{"EmptyReplacement", fourRows, 0, {}, true, std::nullopt},
        SelectionCase{"FirstOfTwoCarriersWins", fourRows, 2,
                      {plainRow("a"), plainRow("c", 0.2), plainRow("c", 0.8)}, true, 1}),
    [](const auto& info) { return info.param.name; });

} // namespace
