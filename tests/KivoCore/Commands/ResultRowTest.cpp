/*
 * Checks ResultRow on its own: how its id and detail combine the command with an optional resolved
 * action, and when it can run. It also checks that equality and hashing see every field, and how
 * ResultRow::web turns a web-search hit into a row. The helpers build resolved actions with and
 * without an invocation, and copies of a command that differ only in detail.
 */
#include "KivoCore/Commands/ResultRow.h"

#include "KivoCore/Commands/WebSearch.h"
#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace kivo;
using namespace kivo::rows;

namespace {

const auto setFifty = ActionInvocation::setVolume(VolumeChannel::alert, 50);

// ready carries the fixed set-volume invocation and waiting carries none. In both, the key becomes
// the id suffix after '#'.
ResolvedAction ready(std::string detail, std::string key) { return {setFifty, std::move(detail), std::move(key)}; }
ResolvedAction waiting(std::string detail, std::string key) {
    return {std::nullopt, std::move(detail), std::move(key)};
}

// Copies every field of command except its detail, which is the fifth constructor argument.
Command withDetail(const Command& command, std::string detail) {
    return Command(command.id(), command.title(), command.kind(), command.hint(), std::move(detail),
                   command.shortcut(), command.target(), command.fileDetail());
}

// Throws instead of returning, so an unknown id fails the test.
const SearchSite& site(std::string_view id) {
    for (const auto& candidate : WebSearch::sites())
        if (candidate.id == id) return candidate;
    throw std::logic_error("no such site");
}

} // namespace

// Without an action the id is the command id. With one, '#' and the key follow, even when the key
// is empty.
TEST(ResultRow, IdAddsTheActionKeyToTheCommandId) {
    EXPECT_EQ((ResultRow{volume(), 0.4, std::nullopt}.id()), "action.volume");
    EXPECT_EQ((ResultRow{volume(), std::nullopt, ready("50%", "percent.50")}.id()), "action.volume#percent.50");
    EXPECT_EQ((ResultRow{volume(), std::nullopt, waiting("", "")}.id()), "action.volume#");
}

// An empty action detail falls back to the command's own detail.
TEST(ResultRow, DetailPrefersANonEmptyActionDetail) {
    const auto command = withDetail(volume(), "Sound");
    EXPECT_EQ((ResultRow{command, std::nullopt, std::nullopt}.detail()), "Sound");
    EXPECT_EQ((ResultRow{command, std::nullopt, ready("50%", "percent.50")}.detail()), "50%");
    EXPECT_EQ((ResultRow{command, std::nullopt, ready("", "now")}.detail()), "Sound");
}

TEST(ResultRow, InvocationIsTheActions) {
    EXPECT_EQ((ResultRow{volume(), std::nullopt, std::nullopt}.invocation()), std::nullopt);
    EXPECT_EQ((ResultRow{volume(), std::nullopt, waiting("Type a percentage", "request")}.invocation()),
              std::nullopt);
    EXPECT_EQ((ResultRow{volume(), std::nullopt, ready("50%", "percent.50")}.invocation()), setFifty);
}

// An action-kind command can run only when its action has an invocation, except for the stop row's
// running note. Commands of other kinds can run whatever action they hold.
TEST(ResultRow, OnlyAnActionWithoutInvocationCannotRun) {
    struct Case {
        const char* name;
        ResultRow row;
        bool canRun;
    };
    const Case cases[] = {
        {"PlainApp", {app("Notes"), std::nullopt, std::nullopt}, true},
        {"ActionCommandWithoutAction", {volume(), std::nullopt, std::nullopt}, false},
        {"ActionPrompt", {volume(), std::nullopt, waiting("Type a percentage", "request")}, false},
        {"ActionRefusal", {volume(), std::nullopt, waiting("The volume goes from 0% to 100%", "refused")}, false},
        {"ActionReady", {volume(), std::nullopt, ready("50%", "percent.50")}, true},
        {"KeepAwakeRunningNote", {stopKeepingAwake(), std::nullopt, waiting("Keeping awake", "running")}, true},
        {"FileWithForeignAction", {file("a.txt"), std::nullopt, waiting("", "x")}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.row.canRun(), c.canRun) << c.name;
}

// Each variant differs from base in exactly one field yet shares its id. The test also requires a
// distinct hash for each variant, and a probability of 0.0 must not equal an absent one.
TEST(ResultRow, EqualityAndHashCoverEveryField) {
    const ResultRow base{volume(), 0.5, ready("50%", "percent.50")};
    const ResultRow same{volume(), 0.5, ready("50%", "percent.50")};
    EXPECT_EQ(base, same);
    EXPECT_EQ(std::hash<ResultRow>{}(base), std::hash<ResultRow>{}(same));

    // Rows with one id can still differ: the selection goes by id, equality by value.
    const ResultRow variants[] = {
        {volume(), 0.6, ready("50%", "percent.50")},
        {volume(), std::nullopt, ready("50%", "percent.50")},
        {volume(), 0.5, waiting("50%", "percent.50")},
        {withDetail(volume(), "Sound"), 0.5, ready("50%", "percent.50")},
    };
    for (const auto& variant : variants) {
        EXPECT_EQ(variant.id(), base.id());
        EXPECT_NE(variant, base);
        EXPECT_NE(std::hash<ResultRow>{}(variant), std::hash<ResultRow>{}(base));
    }
    EXPECT_NE((ResultRow{volume(), 0.0, std::nullopt}), (ResultRow{volume(), std::nullopt, std::nullopt}));
}

// A row from a bang has no probability and no action, and can run. A row from an assistant hit
// holds the same command WebSearch::command builds and carries the hit's 0.62.
TEST(ResultRowWeb, BuildsTheSearchCommandWithTheHitsProbability) {
    const auto fromBang = ResultRow::web(*WebSearch::bang("!yt cats"), "!yt cats");
    ASSERT_TRUE(fromBang);
    EXPECT_EQ(fromBang->id(), "web.youtube");
    EXPECT_EQ(fromBang->command.title(), "Search YouTube");
    EXPECT_EQ(fromBang->detail(), "cats");
    EXPECT_EQ(fromBang->probability, std::nullopt);
    EXPECT_EQ(fromBang->action, std::nullopt);
    EXPECT_TRUE(fromBang->canRun());

    const auto fromAssistant = ResultRow::web({site("wikipedia"), {1, 3}, 0.62}, "about alan turing");
    ASSERT_TRUE(fromAssistant);
    EXPECT_EQ(fromAssistant->command, *WebSearch::command({site("wikipedia"), {1, 3}, 0.62}, "about alan turing"));
    EXPECT_EQ(fromAssistant->probability, 0.62);
}

// An unparseable home address yields no command, so ResultRow::web returns std::nullopt.
TEST(ResultRowWeb, NoRowWithoutAnAddress) {
    auto broken = site("google");
    broken.home = "not an address";
    EXPECT_EQ(ResultRow::web({broken, {0, 0}, 0.9}, "cats"), std::nullopt);
}
