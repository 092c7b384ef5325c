// The query pipeline, the selection that follows the user, and property notifications.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "KivoCore/Commands/WebSearch.h"

#include <QSignalSpy>

using namespace kivo;
using namespace kivo::searchtest;

TEST_F(SearchModelTest, AQueryOfSpacesIsStoredAndSearchedButSendsNoTelemetry) {
    openInMac();
    telemetry.features.clear();
    // A query of only spaces is kept verbatim and searched, but records no feature use.
    model->setQuery("   ");
    EXPECT_EQ(model->query(), "   ");
    EXPECT_TRUE(telemetry.features.empty());

    model->setQuery(" ma ");
    EXPECT_EQ(model->query(), " ma ");
    // Surrounding spaces are kept in the stored query, and the search records macActions once.
    EXPECT_EQ(telemetry.features, std::vector<UsageSignals::Feature>{UsageSignals::Feature::macActions});
}

TEST_F(SearchModelTest, TheSameTextTwiceRunsThePipelineTwice) {
    auto& ranker = withAssistant();
    openInMac();
    model->setQuery("ma");
    // Moves the selection off the top row, so the reset below is visible.
    model->results().moveSelection(1);
    ASSERT_EQ(model->results().selection(), 1);
    // Writing the same text again reruns the pipeline, which puts the selection back on row 0.
    model->setQuery("ma");
    EXPECT_EQ(model->results().selection(), 0);

    model->setQuery("qqq");
    answerPending();
    model->setQuery("qqq");
    answerPending();
    // Unlike the case-and-space cache hit in SearchOvixTest, rewriting the identical text asks
    // again.
    EXPECT_EQ(ranker.asked(), (std::vector<std::string>{"qqq", "qqq"}));
    // Both questions from the Mac scope carry a minimum probability of 0.08.
    EXPECT_EQ(ranker.minimumProbabilities(), (std::vector<double>{0.08, 0.08}));
}

TEST_F(SearchModelTest, PropertiesNotifyOnlyWhenTheirValueChanges) {
    openInMac();
    QSignalSpy query(model.get(), &SearchModel::queryChanged);
    QSignalSpy selection(&model->results(), &SearchResults::selectionChanged);
    QSignalSpy scope(model.get(), &SearchModel::scopeChanged);
    QSignalSpy ovix(&model->results(), &SearchResults::ovixChanged);
    QSignalSpy rows(&model->results(), &SearchResults::rowsChanged);

    model->setQuery("ma");
    model->setQuery("ma");
    // The second identical write does not emit queryChanged.
    EXPECT_EQ(query.count(), 1);
    // The assistant state and the rows are news on every write.
    EXPECT_EQ(ovix.count(), 2);
    EXPECT_EQ(rows.count(), 2);

    // At row 0, a move of -1 clamps to 0 and a move of 0 goes nowhere, so neither emits
    // selectionChanged.
    model->results().moveSelection(-1);
    model->results().moveSelection(0);
    EXPECT_EQ(selection.count(), 0);
    model->results().moveSelection(1);
    EXPECT_EQ(selection.count(), 1);

    // Selecting the scope that is already current emits nothing.
    model->scopes().select(Scope::commands);
    EXPECT_EQ(scope.count(), 0);
    // Reads the query through the Qt property system rather than the accessor.
    EXPECT_EQ(model->property("query").toString(), "ma");
    EXPECT_EQ(model->scope(), Scope::commands);
    // No client was set up, so the assistant part reports "not configured".
    EXPECT_EQ(model->results().ovix().text(), "not configured");
}

TEST_F(SearchModelTest, MovingTheSelectionClampsAndStillCountsAsAMove) {
    openInMac();
    model->setQuery("zzzzzz");
    ASSERT_TRUE(model->results().rows().empty());
    // With no rows, the selection stays at 0.
    model->results().moveSelection(1);
    EXPECT_EQ(model->results().selection(), 0);

    model->setQuery("ma");
    const auto count = static_cast<qint64>(model->results().rows().size());
    ASSERT_GE(count, 2);
    model->results().moveSelection(100);
    EXPECT_EQ(model->results().selection(), count - 1);
    // The extremes of qint64 still clamp to the ends of the list without overflowing.
    model->results().moveSelection(std::numeric_limits<qint64>::min());
    EXPECT_EQ(model->results().selection(), 0);
    model->results().moveSelection(std::numeric_limits<qint64>::max());
    EXPECT_EQ(model->results().selection(), count - 1);
}

TEST_F(SearchModelTest, ASelectionThatMovedFollowsItsRowWhenTheClipboardRowArrivesAbove) {
    std::vector<std::function<void(std::optional<Command>)>> replies;
    openInMac();
    // Holds each reply, so the test chooses when the clipboard match arrives.
    model->clipboardMatch = [&](const std::string&, std::function<void(std::optional<Command>)> reply) {
        replies.push_back(std::move(reply));
    };
    model->setQuery("ma");
    settle();
    ASSERT_EQ(replies.size(), 1u);
    model->results().moveSelection(1);
    const auto chosen = model->results().rows()[1].id();
    // resultRows leaves out the clipboard row, so rows grows by exactly one when that row arrives.
    const auto resultCount = model->results().resultRows().size();

    replies[0](clipboardCommand("mango recipe"));
    ASSERT_EQ(model->results().rows().size(), resultCount + 1);
    EXPECT_EQ(model->results().rows()[0].command.kind(), Command::Kind::clipboard);
    // The clipboard row is inserted above the moved selection, so the selection shifts from 1 to 2
    // and stays on the same row.
    EXPECT_EQ(model->results().selection(), 2);
    EXPECT_EQ(model->results().rows()[2].id(), chosen);
}

TEST_F(SearchModelTest, AnUnmovedSelectionStaysOnTheTopRowWhenTheClipboardRowArrives) {
    openInMac();
    model->clipboardMatch = [](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(clipboardCommand("mango recipe"));
    };
    model->setQuery("ma");
    settle();
    EXPECT_EQ(model->results().rows()[0].command.kind(), Command::Kind::clipboard);
    // The selection was never moved, so it stays at index 0, which is now the clipboard row.
    EXPECT_EQ(model->results().selection(), 0);
}

TEST_F(SearchModelTest, AClipboardAnswerForAnEarlierQueryIsDropped) {
    std::vector<std::function<void(std::optional<Command>)>> replies;
    openInMac();
    model->clipboardMatch = [&](const std::string&, std::function<void(std::optional<Command>)> reply) {
        replies.push_back(std::move(reply));
    };
    model->setQuery("ma");
    settle();
    model->setQuery("map");
    settle();
    ASSERT_EQ(replies.size(), 2u);
    replies[0](clipboardCommand("mango"));
    // The reply for "ma" arrives after "map" was typed, so it is dropped.
    EXPECT_EQ(model->results().clipboardRow(), std::nullopt);
    replies[1](clipboardCommand("map of town"));
    ASSERT_NE(model->results().clipboardRow(), std::nullopt);
    EXPECT_EQ(model->results().clipboardRow()->command.title(), "map of town");

    // Spaces alone ask nothing and clear the row.
    model->setQuery("  ");
    settle();
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(model->results().clipboardRow(), std::nullopt);
}

TEST_F(SearchModelTest, AMovedSelectionFollowsItsRowThroughANewAnswer) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqq", {{app("Mail"), 0.9}, {app("Maps"), 0.8}, {app("Music"), 0.7}}));
    ranker.answerWith(answer("qqqq", {{app("Music"), 0.95}, {app("Mail"), 0.5}}));
    model->setQuery("qqq");
    answerPending();
    model->setQuery("qqqq");
    ASSERT_EQ(shownIDs(), (std::vector<std::string>{"app.Mail", "app.Maps", "app.Music"}));
    // The user moves onto Music, which is at index 2 among the stale rows.
    model->results().moveSelection(2);

    answerPending();
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"app.Music", "app.Mail"}));
    // The new answer puts Music first, and the moved selection follows it to index 0.
    EXPECT_EQ(model->results().selection(), 0);
}

TEST_F(SearchModelTest, AFileRowTheUserMovedOntoStaysListedWhenTheAnswerDropsIt) {
    auto& ranker = withAssistant();
    openInMac();
    const Command report = file("report.txt");
    std::vector<std::pair<Command, double>> eight;
    for (const auto* name : {"Mail", "Maps", "Music", "Messages", "Safari", "Calendar", "Calculator", "Notes"})
        eight.push_back({app(name), 0.5});
    ranker.answerWith(answer("qqq", {{report, 0.9}}));
    ranker.answerWith(answer("qqqq", eight));
    model->setQuery("qqq");
    answerPending();
    model->setQuery("qqqq");
    // A move of 0 still counts as a move, pinning the selection to the report row.
    model->results().moveSelection(0);

    answerPending();
    const auto shown = shownIDs();
    // Eight rows are shown: the pinned report takes the last place and the lowest-ranked app,
    // Notes, is dropped. Calculator ends at index 6 and the selection follows the report to index
    // 7.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[6], "app.Calculator");
    EXPECT_EQ(shown[7], report.id());
    EXPECT_EQ(model->results().selection(), 7);
}

TEST_F(SearchModelTest, TheMacScopeShowsTheWebRowOfTheAnswerOrOfATypedBang) {
    auto& ranker = withAssistant();
    openInMac();
    const WebSearchHit web{WebSearch::sites().front(), {0, 2}, 0.9};
    // The answer carries a web hit besides a weak Safari hit, and the web row comes first.
    ranker.answerWith(answer("cats in hats", {{app("Safari"), 0.3}}, web));
    model->setQuery("cats in hats");
    answerPending();
    ASSERT_FALSE(shownIDs().empty());
    EXPECT_EQ(shownIDs().front().rfind("web.", 0), 0u);

    // A typed bang shows the web row at once, without waiting for an answer.
    model->setQuery("!g cats");
    ASSERT_FALSE(shownIDs().empty());
    EXPECT_EQ(shownIDs().front().rfind("web.", 0), 0u);
}

TEST_F(SearchModelTest, RefreshingUsageReranksTheLocalHitsAndLeavesTheAssistantAlone) {
    // Five recorded runs lift Maps above Mail for "ma".
    for (int run = 0; run < 5; ++run) usage.record("app.Maps", true);
    openInMac();
    model->setQuery("ma");
    ASSERT_EQ(shownIDs().front(), "app.Maps");
    QSignalSpy ovix(&model->results(), &SearchResults::ovixChanged);

    preferences.setLearnFromUsage(false);
    model->refreshUsageRanking();
    EXPECT_EQ(shownIDs().front(), "app.Mail");
    preferences.setLearnFromUsage(true);
    model->refreshUsageRanking();
    EXPECT_EQ(shownIDs().front(), "app.Maps");
    // Clearing history empties the store and drops Maps back below Mail.
    model->clearUsageHistory();
    EXPECT_EQ(shownIDs().front(), "app.Mail");
    EXPECT_TRUE(usage.counts().empty());
    // Counts recorded after the model matched them to its index must still reach the ranking.
    for (int run = 0; run < 5; ++run) usage.record("app.Maps", true);
    model->refreshUsageRanking();
    EXPECT_EQ(shownIDs().front(), "app.Maps");
    // None of these refreshes touched the assistant state.
    EXPECT_EQ(ovix.count(), 0);
}

TEST_F(SearchModelTest, RefreshingUsageKeepsTheStaleAnswerWhileWaiting) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqq", {{app("Notes"), 0.9}}));
    model->setQuery("qqq");
    answerPending();
    model->setQuery("qqqq");
    ASSERT_EQ(model->results().ovix().kind(), "waiting");
    model->refreshUsageRanking();
    // Refreshing usage while a question is pending keeps the stale answer's rows.
    EXPECT_EQ(shownIDs(), std::vector<std::string>{"app.Notes"});
}

// reason is the text the off state must show for these folder settings.
struct FilesCase {
    std::string name;
    bool setupCompleted;
    std::vector<std::string> paths;
    std::string reason;
};

void PrintTo(const FilesCase& c, std::ostream* out) { *out << c.name; }

class FilesWithoutIndexCase : public SearchModelTest, public testing::WithParamInterface<FilesCase> {};

TEST_P(FilesWithoutIndexCase, ShowsNoRowsAndSaysWhy) {
    const auto& c = GetParam();
    preferences.setFileSearchPaths(c.paths);
    preferences.setFileSearchSetupCompleted(c.setupCompleted);
    openInMac();
    model->scopes().select(Scope::files);
    model->setQuery("report");
    settle();
    EXPECT_TRUE(model->results().rows().empty());
    EXPECT_EQ(model->results().ovix().kind(), "off");
    EXPECT_EQ(model->results().ovix().text(), c.reason);
}

// Without completed setup or without folders, the user is told to choose folders. With folders but
// no index, the user is told to review them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilesWithoutIndexCase,
    testing::Values(FilesCase{"SetupNotCompleted", false, {"/home/me/Documents"}, "choose search folders"},
                    FilesCase{"NoFolders", true, {}, "choose search folders"},
                    FilesCase{"FoldersButNoIndex", true, {"/home/me/Documents"}, "review search folders"}),
    [](const auto& info) { return info.param.name; });
