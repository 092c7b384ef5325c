// The command sources, their rebuilds, and opening and closing the launcher.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include <QSignalSpy>

using namespace kivo;
using namespace kivo::searchtest;

namespace {

// Wraps a command list in a CommandIndex for the refresh builders and makeSource calls below.
CommandIndex indexOf(std::vector<Command> commands) { return CommandIndex(std::move(commands)); }

} // namespace

TEST_F(SearchModelTest, ANewModelSaysItIsLoadingUntilItsFirstQueryAfterTheFirstRefresh) {
    make();
    // Before any reload the model is in menus with no rows, and the assistant state is off with
    // the loading text.
    EXPECT_EQ(model->results().ovix().kind(), "off");
    EXPECT_EQ(model->results().ovix().text(), "loading the commands");
    EXPECT_EQ(model->scope(), Scope::menus);
    EXPECT_TRUE(model->results().rows().empty());

    // reload queues a build, and settle runs the queued work until the index is installed.
    model->reload();
    settle();
    // The count matches the fixture's macCommands list. No assistant was set up, so the off text
    // becomes the no-client reason.
    EXPECT_EQ(model->commands().commandCount(), static_cast<qint64>(macCommands.size()));
    EXPECT_EQ(model->results().ovix().text(), SearchSource::noClientReason);
}

TEST_F(SearchModelTest, AnOpeningReadsTheCommandsAgainOnlyAfterTheirFoldersChanged) {
    MemoryFolderWatcher folders;
    // The model reads folder changes through this watcher, so the test decides when the command
    // folders count as changed.
    commandFolders = &folders;
    openInMac();
    const qint64 loaded = model->commands().commandCount();
    // Added to the source list, but only seen once a rebuild reads it again.
    macCommands.push_back(app("Newly Installed"));
    // Three close/open cycles with unchanged folders keep the old count, so an opening alone does
    // not reread.
    for (int opening = 0; opening < 3; ++opening) {
        model->panelDidClose();
        model->panelDidOpen(std::nullopt);
        settle();
    }
    EXPECT_EQ(model->commands().commandCount(), loaded);

    // After a folder change the next opening rebuilds with one more command, and a search for
    // "newly" puts it first.
    folders.change();
    model->panelDidClose();
    model->panelDidOpen(std::nullopt);
    settle();
    EXPECT_EQ(model->commands().commandCount(), loaded + 1);
    model->setQuery("newly");
    ASSERT_FALSE(shownIDs().empty());
    EXPECT_EQ(shownIDs().front(), "app.Newly Installed");
}

TEST_F(SearchModelTest, OnlyTheNewestOfOverlappingCommandBuildsIsInstalled) {
    make();
    // Counts how often an installed index changed the command count.
    QSignalSpy counts(&model->commands(), &CommandsScope::commandCountChanged);
    // The older build is still working when the newer one finishes, so it reports last.
    model->commands().refresh([&] {
        // Called inside the older builder, this runs the newer build's queued task first.
        executor.runNext();
        return indexOf({app("Old")});
    });
    model->commands().refresh([&] { return indexOf({app("New"), app("Newer")}); });
    // Refresh builds are queued at user-initiated priority.
    EXPECT_EQ(executor.nextPriority(), TaskPriority::userInitiated);
    executor.runNext();
    // Both finished builds now wait on the main queue, and settle delivers them in order.
    EXPECT_EQ(main.pendingCount(), 2u);
    settle();

    // Only the newer two-command index is installed, with one count change and one icon preload
    // led by "New". The older result is thrown away though it reports last.
    EXPECT_EQ(model->commands().commandCount(), 2);
    EXPECT_EQ(counts.count(), 1);
    ASSERT_EQ(icons.preloads.size(), 1u);
    EXPECT_EQ(icons.preloads[0].commands.front().title(), "New");
}

TEST_F(SearchModelTest, AReopenedPanelInstallsOnlyTheLaterRefresh) {
    openInMac();
    // The assistant is added after opening, then reload and an answered "qqq" set up the state
    // before the preloads are counted.
    auto& ranker = withAssistant();
    model->reload();
    settle();
    ranker.answerWith(answer("qqq", {{app("Mail"), 0.9}}));
    model->setQuery("qqq");
    answerPending();
    ASSERT_EQ(model->results().ovix().kind(), "answered");
    const auto preloadsBefore = icons.preloads.size();

    // Two close/open cycles happen before settle, so their refreshes overlap.
    model->panelDidClose();
    model->panelDidOpen(std::nullopt);
    model->panelDidClose();
    model->panelDidOpen(std::nullopt);
    settle();

    // Just one more preload was installed, the one for the later refresh.
    EXPECT_EQ(icons.preloads.size(), preloadsBefore + 1);
    // Every preload but the newest was told to stop.
    for (std::size_t i = 0; i + 1 < icons.preloads.size(); ++i) EXPECT_TRUE(icons.preloads[i].stop.stop_requested());
    EXPECT_FALSE(icons.preloads.back().stop.stop_requested());
}

TEST_F(SearchModelTest, ARefreshRunsTheQueryAgainOnlyInTheMacScope) {
    openInMac();
    model->setQuery("saf");
    ASSERT_EQ(shownIDs().front(), "app.Safari");
    // In commands a refresh runs "saf" again, so Safe Mode appears after Safari.
    model->commands().refresh([] { return indexOf({app("Safe Mode"), app("Safari")}); });
    settle();
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"app.Safari", "app.Safe Mode"}));

    // In menus a refresh still installs the index, with a count of 1, but leaves the rows
    // untouched.
    model->scopes().select(Scope::menus);
    QSignalSpy rowsSpy(&model->results(), &SearchResults::rowsChanged);
    model->commands().refresh([] { return indexOf({app("Safari")}); });
    settle();
    EXPECT_EQ(rowsSpy.count(), 0);
    EXPECT_EQ(model->commands().commandCount(), 1);
}

// No withAssistant call here, so there is no client.
TEST_F(SearchModelTest, WithoutAClientEverySourceIsOffWithTheNoClientReason) {
    openInMac();
    model->setQuery("play something loud please");
    EXPECT_EQ(model->results().ovix().kind(), "off");
    EXPECT_EQ(model->results().ovix().text(), "not configured");
    // Building a menu-scope source directly also gives no ranker and the same reason.
    const auto source = model->makeSource(OvixQuestions::Scope::menu("Notes"),
                                          std::make_shared<const CommandIndex>(indexOf({app("Mail")})));
    EXPECT_EQ(source.ranker, nullptr);
    EXPECT_EQ(source.offReason, "not configured");
}

TEST_F(SearchModelTest, ARankerThatCannotBeMadeIsLoggedAndNamedInTheOffReason) {
    withAssistant();
    // The client is made to refuse building a ranker.
    client->refuses = true;
    openInMac();
    model->setQuery("play something loud please");
    EXPECT_EQ(model->results().ovix().text(), "client error, see the log");
    const auto lines = logs->lines();
    ASSERT_FALSE(lines.empty());
    // The failure is logged at error level under ovix with the client's message, while the off
    // text points to the log.
    EXPECT_EQ(lines.back().text, "No ranker: The Kivo service address has not been configured.");
    EXPECT_EQ(lines.back().category, "ovix");
    EXPECT_EQ(lines.back().level, LogLevel::error);
}

// One privacy row: whether the source is for a menu scope, the hide-menu-data preference, and the
// titles expected to reach the client.
struct PrivacyCase {
    std::string name;
    bool menuScope;
    bool hideMenuData;
    std::vector<std::string> sent;
};

// Lets gtest print a case by its name.
void PrintTo(const PrivacyCase& c, std::ostream* out) { *out << c.name; }

class MenuPrivacyCase : public SearchModelTest, public testing::WithParamInterface<PrivacyCase> {};

TEST_P(MenuPrivacyCase, HideMenuDataFiltersOnlyWhatTheAssistantIsSent) {
    const auto& c = GetParam();
    withAssistant();
    // Only details containing "Open Recent" count as menu data, so report.txt is the one item that
    // can be hidden.
    isMenuData = [](const Command& command) { return command.detail().find("Open Recent") != std::string::npos; };
    preferences.setHideMenuData(c.hideMenuData);
    make();
    model->reload();
    settle();
    // Drops the ranker requests made by reload, so only makeSource's request is checked.
    client->made.clear();

    const std::vector<Command> items{menuItem("New Window", "File"), menuItem("report.txt", "File › Open Recent"),
                                     menuItem("Save", "File")};
    const auto scope = c.menuScope ? OvixQuestions::Scope::menu("Editor") : OvixQuestions::Scope::commands();
    const auto source = model->makeSource(scope, std::make_shared<const CommandIndex>(indexOf(items)));

    // makeSource asks the client for exactly one ranker, and its candidate titles are what was
    // sent.
    ASSERT_EQ(client->made.size(), 1u);
    std::vector<std::string> sent;
    for (const auto& command : client->made[0].candidates) sent.push_back(command.title());
    EXPECT_EQ(sent, c.sent);
    EXPECT_NE(source.ranker, nullptr);
    // The local search still sees every item.
    EXPECT_EQ(source.index->commands(), items);
    // Searching "report" with a limit of 8 still finds report.txt in the local index.
    EXPECT_EQ(source.index->search("report", UsageCounts{}, 8).size(), 1u);
}

// Hiding removes report.txt only in a menu scope. The commands scope sends all three even with
// hiding on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPrivacyCase,
    testing::Values(PrivacyCase{"MenusWithHidingOn", true, true, {"New Window", "Save"}},
                    PrivacyCase{"MenusWithHidingOff", true, false, {"New Window", "report.txt", "Save"}},
                    PrivacyCase{"MacIsNeverFiltered", false, true, {"New Window", "report.txt", "Save"}}),
    [](const auto& info) { return info.param.name; });

// isMenuData is not set here, and the menu source's ranker request carries no candidates at all.
TEST_F(SearchModelTest, WithoutPrivacyRulesNoMenuItemReachesTheAssistant) {
    withAssistant();
    make();
    model->reload();
    settle();
    client->made.clear();
    model->makeSource(OvixQuestions::Scope::menu("Editor"),
                      std::make_shared<const CommandIndex>(indexOf({menuItem("Save", "File")})));
    ASSERT_EQ(client->made.size(), 1u);
    EXPECT_TRUE(client->made[0].candidates.empty());
}

TEST_F(SearchModelTest, OpeningBumpsTheFocusEmptiesTheCacheAndWarmsUpTheLastRanker) {
    auto& ranker = withAssistant();
    openInMac();
    ranker.answerWith(answer("qqq", {{app("Mail"), 0.9}}));
    model->setQuery("qqq");
    answerPending();
    // The focus token and the warm-up count are recorded once the answer is shown.
    const auto focus = model->focusToken();
    const int warmUps = ranker.warmUps();

    model->panelDidClose();
    model->panelDidOpen(std::nullopt);
    // The opening raises the focus token by exactly one, even before settle.
    EXPECT_EQ(model->focusToken(), focus + 1);
    settle();
    // After settle the last ranker is warmed up again. The answers by query were emptied, so "qqq"
    // waits instead of showing a cached answer.
    EXPECT_GT(ranker.warmUps(), warmUps);
    model->setQuery("qqq");
    EXPECT_EQ(model->results().ovix().kind(), "waiting");
}

TEST_F(SearchModelTest, ReloadWarmsUpTheMacRankerAndRunsTheQuery) {
    preferences.setOpeningScope(KivoPreferences::OpeningScope::mac);
    make();
    model->panelDidOpen(std::nullopt);
    // No build has run yet, so opening in commands shows the loading text.
    ASSERT_EQ(model->results().ovix().text(), "loading the commands");
    // The assistant is added after opening but before reload, so reload warms its ranker once and
    // the state becomes idle.
    auto& ranker = withAssistant();
    model->reload();
    settle();
    EXPECT_EQ(ranker.warmUps(), 1);
    EXPECT_EQ(model->results().ovix().kind(), "idle");
}

TEST_F(SearchModelTest, ReloadReportsWhenItIsDoneEvenWhenALaterBuildWins) {
    make();
    bool done = false;
    // A later refresh replaces the reload's build, yet the reload callback still runs and the
    // later one-command index is installed.
    model->reload([&] { done = true; });
    model->commands().refresh([] { return indexOf({app("Only")}); });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(model->commands().commandCount(), 1);
}

TEST_F(SearchModelTest, OpeningWithoutAFrontAppAsksForTheScopeWithoutOne) {
    make();
    model->reload();
    settle();
    model->panelDidOpen(std::nullopt);
    // With no front app the scope is commands, and menus is unavailable.
    EXPECT_EQ(model->scope(), Scope::commands);
    EXPECT_EQ(model->menus().menuState(), MenuState::unavailable());

    model->panelDidClose();
    model->panelDidOpen(RunningApplication{"com.example.editor", "Editor", 42, std::nullopt, true});
    // Not trusted for accessibility here, so nothing is read and no menus can be listed.
    EXPECT_EQ(model->scope(), Scope::commands);
    // The menus scope keeps the app's name even though it cannot list its menus.
    EXPECT_EQ(model->menus().menuAppName(), "Editor");
    EXPECT_EQ(model->menus().menuState(), MenuState::needsPermission());
    EXPECT_TRUE(model->results().rows().empty());
}

TEST_F(SearchModelTest, OpeningInFilesWithoutFoldersAsksForThem) {
    preferences.setOpeningScope(KivoPreferences::OpeningScope::lastUsed);
    // lastUsed with files remembered opens in files. Without folders that means no rows and the
    // folder prompt.
    preferences.rememberScope(Scope::files);
    make();
    model->panelDidOpen(std::nullopt);
    EXPECT_EQ(model->scope(), Scope::files);
    EXPECT_TRUE(model->results().rows().empty());
    EXPECT_EQ(model->results().ovix().text(), "choose search folders");
}

TEST_F(SearchModelTest, ClosingAfterTheFilesShortcutRestoresTheScopeAndForgetsIt) {
    openInMac();
    ASSERT_TRUE(model->scopes().enterFilesShortcut());
    model->panelDidClose();
    // Closing while in the shortcut returns to commands, drops the recorded scope and clears the
    // query.
    EXPECT_EQ(model->scope(), Scope::commands);
    EXPECT_EQ(model->scopes().fileShortcutPreviousScope(), std::nullopt);
    EXPECT_EQ(model->query(), "");
}
