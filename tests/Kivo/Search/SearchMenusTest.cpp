// The Menus scope: reading the target app's menus per opening, the store of earlier reads, reading
// ahead on activation, the states the views show, and the way to accessibility trust.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "Kivo/Launcher/LauncherFeedback.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"

using namespace kivo;
using namespace kivo::searchtest;

namespace {

// Builds the JSON for a running app with the given pid. It has an "Editor" app menu with no items,
// then a File menu into which items is spliced as raw JSON, so items must be comma-separated JSON
// objects.
std::string editor(std::int32_t pid, const std::string& items) {
    return R"({"pid": )" + std::to_string(pid) +
           R"(, "name": "Editor", "bundleIdentifier": "org.example.editor", "menuBar": [{"title": "Editor", "menu": []},
              {"title": "File", "menu": [)" + items + "]}]}";
}

// Fixture for the Menus scope. Each test registers apps with otherApps and drives the panel
// opening and closing.
class SearchMenusTest : public SearchModelTest {
protected:
    // An app whose File menu holds `items`.
    RunningApplication app(std::int32_t pid, const std::string& items = R"({"title": "Save"})") {
        // By default the File menu holds a single "Save" item.
        return otherApps.addApplication(editor(pid, items));
    }

    SearchModel& loaded() {
        // Trust must be set before make so the model is built trusted. reload plus settle finishes
        // the startup tasks, so later checks on the executor see only menu reads.
        accessibilityTrusted = true;
        make();
        model->reload();
        settle();
        return *model;
    }

    std::vector<std::string> menuTitles() const {
        std::vector<std::string> titles;
        // Dereferences menuIndex(), so it may only be called while an index exists; titles come
        // back in menu order.
        for (const auto& command : model->menus().menuIndex()->commands()) titles.push_back(command.title());
        return titles;
    }
};

} // namespace

TEST_F(SearchMenusTest, OpeningReadsTheFrontAppsMenusInTheBackground) {
    // The scope switches to Menus and the read is queued, but the titles stay empty until the
    // executor runs.
    const auto editorApp = app(10, R"({"title": "Save"}, {"title": "Print"})");
    loaded();
    model->panelDidOpen(editorApp);
    EXPECT_EQ(model->scope(), Scope::menus);
    EXPECT_EQ(model->menus().menuState(), MenuState::reading());
    EXPECT_EQ(model->menus().menuAppName(), "Editor");
    EXPECT_TRUE(menuTitles().empty());
    // A read started by opening the panel runs at userInitiated priority, unlike the read-ahead
    // below.
    ASSERT_EQ(executor.nextPriority(), TaskPriority::userInitiated);

    settle();
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(2));
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Save", "Print"}));
    model->setQuery("pri");
    ASSERT_FALSE(model->results().resultRows().empty());
    // The row id joins the bundle identifier, the menu title and the item title.
    EXPECT_EQ(model->results().resultRows().front().id(), "menu.org.example.editor.File.Print");
    // A finished read is kept in the store under the app's pid.
    EXPECT_EQ(model->menus().prefetchedMenus().count(10), 1u);
}

TEST_F(SearchMenusTest, StatesWithoutAnAppOrTrust) {
    const auto editorApp = app(10);
    // make without loaded leaves trust off, so no read is queued.
    make();
    model->panelDidOpen(editorApp);
    EXPECT_EQ(model->menus().menuState(), MenuState::needsPermission());
    EXPECT_EQ(executor.pendingCount(), 1u);  // only the command list, no menu read
    settle();
    EXPECT_TRUE(menuTitles().empty());

    // With no front app, the state is unavailable and the app name is empty.
    model->panelDidOpen(std::nullopt);
    EXPECT_EQ(model->menus().menuState(), MenuState::unavailable());
    EXPECT_EQ(model->menus().menuAppName(), "");
}

TEST_F(SearchMenusTest, AnEarlierReadAnswersAtOnceAndTheFreshReadKeepsTheSelection) {
    const auto editorApp = app(10, R"({"title": "Save"}, {"title": "Save As…"}, {"title": "Save All"})");
    loaded();
    model->panelDidOpen(editorApp);
    settle();
    model->panelDidClose();

    model->panelDidOpen(editorApp);
    // The stored read answers the second opening immediately, while a fresh read is still queued.
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(3));  // from the store, before the read ends
    model->setQuery("save");
    ASSERT_EQ(model->results().resultRows().size(), 3u);
    model->results().moveSelection(2);
    const std::string chosen = model->results().rows()[2].id();

    // When the fresh read lands, the selection follows the same row id instead of resetting.
    settle();
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(3));
    EXPECT_EQ(model->results().rows()[static_cast<std::size_t>(model->results().selection())].id(), chosen);
}

TEST_F(SearchMenusTest, AnAppWithoutReadableMenusOpensTheAppsScope) {
    // This app has no menuBar, so its read finds nothing.
    const auto terminal = otherApps.addApplication(R"({"pid": 20, "name": "xterm"})");
    loaded();
    const auto remembered = defaults.string(std::string(KivoPreferences::lastUsedScopeKey));

    // The first opening finds out while the user types: the query moves over with the scope.
    model->panelDidOpen(terminal);
    EXPECT_EQ(model->scope(), Scope::menus);
    model->setQuery("calc");
    settle();
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(0));
    EXPECT_EQ(model->scope(), Scope::commands);
    EXPECT_EQ(model->query(), "calc");
    ASSERT_FALSE(model->results().resultRows().empty());
    EXPECT_EQ(model->results().resultRows().front().command.title(), "Calculator");
    model->panelDidClose();

    // Known from the store, the next opening starts there at once.
    model->panelDidOpen(terminal);
    EXPECT_EQ(model->scope(), Scope::commands);
    // The automatic move to Commands is not saved as the last used scope.
    EXPECT_EQ(defaults.string(std::string(KivoPreferences::lastUsedScopeKey)), remembered);

    // Chosen by the user, Menus stays, and says why it lists nothing.
    model->scopes().select(Scope::menus);
    settle();
    EXPECT_EQ(model->scope(), Scope::menus);
    const auto inputs = LauncherFeedback::inputs(*model, preferences, false);
    EXPECT_EQ(LauncherFeedback::launcherMessage(inputs), "xterm has no menus Kivo can read");
}

TEST_F(SearchMenusTest, ClosingDuringAReadDropsItsResult) {
    const auto editorApp = app(10);
    loaded();
    model->panelDidOpen(editorApp);
    // Closing the panel before the executor runs discards the read. It is neither shown nor
    // stored.
    model->panelDidClose();
    settle();
    EXPECT_EQ(model->menus().menuState(), MenuState::reading());
    EXPECT_TRUE(model->menus().prefetchedMenus().empty());
    EXPECT_TRUE(menuTitles().empty());
}

TEST_F(SearchMenusTest, TheStoreHoldsEightAppsThenStartsOver) {
    loaded();
    for (std::int32_t pid = 1; pid <= 8; ++pid) {
        // Eight distinct pids fill the store.
        model->panelDidOpen(app(pid));
        settle();
    }
    EXPECT_EQ(model->menus().prefetchedMenus().size(), 8u);
    model->panelDidOpen(app(3, R"({"title": "Export"})"));  // again: replaced, nothing emptied
    settle();
    EXPECT_EQ(model->menus().prefetchedMenus().size(), 8u);
    EXPECT_EQ(model->menus().prefetchedMenus().at(3).front().title(), "Export");

    // A ninth pid clears the store, so only that app remains.
    model->panelDidOpen(app(9));
    settle();
    ASSERT_EQ(model->menus().prefetchedMenus().size(), 1u);
    EXPECT_EQ(model->menus().prefetchedMenus().begin()->first, 9);
}

TEST_F(SearchMenusTest, ReadingAheadWaitsForAnAppToStayActive) {
    const auto first = app(1), second = app(2), third = app(3);
    loaded();
    // Each call within prefetchDelay replaces the one before it, so only the third app, which
    // stayed active, is read.
    model->menus().prefetchMenus(first);
    scheduler.advance(Seconds(0.1));
    model->menus().prefetchMenus(second);
    scheduler.advance(Seconds(0.1));
    model->menus().prefetchMenus(third);
    settle();
    EXPECT_TRUE(model->menus().prefetchedMenus().empty());
    scheduler.advance(MenuLoader::prefetchDelay);
    // Reading ahead runs at utility priority, lower than a read started by opening the panel.
    EXPECT_EQ(executor.nextPriority(), TaskPriority::utility);
    settle();
    ASSERT_EQ(model->menus().prefetchedMenus().size(), 1u);
    EXPECT_EQ(model->menus().prefetchedMenus().count(3), 1u);
    // The read-ahead leaves the scope alone.
    EXPECT_EQ(model->menus().menuState(), MenuState::unavailable());
}

TEST_F(SearchMenusTest, ReadingAheadNeedsTrustAndTheSetting) {
    const auto editorApp = app(1);
    loaded();
    // Two attempts, one with the setting off and one without trust; neither stores anything.
    preferences.setPrefetchMenus(false);
    model->menus().prefetchMenus(editorApp);
    accessibilityTrusted = false;
    preferences.setPrefetchMenus(true);
    model->menus().prefetchMenus(editorApp);
    scheduler.advance(MenuLoader::prefetchDelay);
    settle();
    EXPECT_TRUE(model->menus().prefetchedMenus().empty());

    // Turned off while the read runs: its list is dropped.
    accessibilityTrusted = true;
    model->menus().prefetchMenus(editorApp);
    scheduler.advance(MenuLoader::prefetchDelay);
    // The setting is turned off after the timer fires but before the executor runs the read.
    preferences.setPrefetchMenus(false);
    settle();
    EXPECT_TRUE(model->menus().prefetchedMenus().empty());
}

TEST_F(SearchMenusTest, ChangingTheMenuSettingsForgetsEarlierReadsButKeepsTheScope) {
    const auto editorApp = app(1), other = app(2);
    loaded();
    model->panelDidOpen(editorApp);
    settle();
    model->menus().prefetchMenus(other);
    // This drops the stored reads and the pending read-ahead, but the open scope keeps its listed
    // menu.
    model->menus().menuReadingChanged();
    scheduler.advance(MenuLoader::prefetchDelay);
    settle();
    EXPECT_TRUE(model->menus().prefetchedMenus().empty());
    EXPECT_EQ(menuTitles(), std::vector<std::string>{"Save"});
}

TEST_F(SearchMenusTest, DataItemsStayFindableButAreNotSentToTheAssistant) {
    const auto editorApp = app(1, R"({"title": "Save"}, {"title": "Open Recent", "menu": [{"title": "Budget"}]},
                                    {"title": "notes.txt"})");
    withAssistant();
    // Marks which commands count as data; the shown items pass through MenuPrivacy.
    isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); };
    loaded();
    model->panelDidOpen(editorApp);
    settle();
    // Three listed commands (Save, Budget and notes.txt); the Open Recent container itself is not
    // counted.
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(3));
    ASSERT_FALSE(client->made.empty());
    const auto& made = client->made.back();
    ASSERT_EQ(made.candidates.size(), 1u);
    // Of the three, only Save reaches the assistant's candidates.
    EXPECT_EQ(made.candidates[0].title(), "Save");
    model->setQuery("budget");
    ASSERT_FALSE(model->results().resultRows().empty());
    EXPECT_EQ(model->results().resultRows().front().command.title(), "Budget");
}

// The names as a GTK editor hands them over the accessibility bus: padded with blanks to line up.
TEST_F(SearchMenusTest, PaddedTitlesAreReadBareSoTheirDataStaysWithUs) {
    // Titles end in runs of spaces, and the last one also carries a tab and a no-break space.
    const auto editorApp = app(1, R"({"title": "New Window      "},
                                    {"title": "Open Recent     ", "menu": [{"title": "salary-2024.xlsx      "},
                                                                           {"title": "Clear History   "}]},
                                    {"title": " \tnotes.txt\u00a0"})");
    withAssistant();
    isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); };
    loaded();
    model->panelDidOpen(editorApp);
    settle();
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"New Window", "salary-2024.xlsx", "Clear History", "notes.txt"}));
    const auto& commands = model->menus().menuIndex()->commands();
    ASSERT_FALSE(commands.empty());
    // The id is built from the trimmed title too.
    EXPECT_EQ(commands.front().id(), "menu.org.example.editor.File.New Window");
    ASSERT_FALSE(client->made.empty());
    const auto& made = client->made.back();
    ASSERT_EQ(made.candidates.size(), 1u);
    EXPECT_EQ(made.candidates[0].title(), "New Window");
}

TEST_F(SearchMenusTest, AppIDs) {
    struct Case {
        RunningApplication app;
        std::string id;
    };
    const std::vector<Case> cases = {
        {{"org.example.editor", "Editor", 7, std::nullopt, true}, "org.example.editor"},
        {{"", "Editor", 7, std::nullopt, true}, "Editor"},
        {{"", "", 7, std::nullopt, true}, "pid7"},
    };
    // The id falls back from the bundle identifier to the name, and then to "pid" followed by the
    // number.
    for (const auto& c : cases) EXPECT_EQ(MenusScope::appID(c.app), c.id);
}

TEST_F(SearchMenusTest, OpenMenuSettings) {
    struct Case {
        const char* name;
        bool trusted;
        bool promptGrants;
        bool opensSettings;
    };
    for (const Case& c : {Case{"trusted", true, false, true}, Case{"prompt grants", false, true, false},
                          Case{"prompt refused", false, false, true}}) {
        // grants counts how often settings were opened; it is reset for each case.
        grants = 0;
        otherApps.setTrusted(c.trusted);
        otherApps.setPromptGrantsTrust(c.promptGrants);
        accessibilityTrusted = c.trusted;
        make();
        model->menus().openMenuSettings();
        // Settings open when the app is already trusted or when the prompt is refused, but not
        // when the prompt grants trust.
        EXPECT_EQ(grants, c.opensSettings ? 1 : 0) << c.name;
        EXPECT_EQ(model->menus().accessibilityGrantMessage(),
                  c.opensSettings ? std::optional(grantAnswer) : std::nullopt) << c.name;
    }
}

TEST_F(SearchMenusTest, AReturnPressedWhileTheMenusAreReadRunsOnceTheyAreListed) {
    struct Case {
        const char* name;
        std::string query;
        std::function<void(SearchModel&)> meanwhile;
        std::vector<std::string> ran;
    };
    const std::vector<Case> cases = {
        {"runsTheRowTheQuerySelects", "save as", [](SearchModel&) {}, {"Save As…"}},
        {"aNewQueryDropsIt", "save as", [](SearchModel& m) { m.setQuery("print"); }, {}},
        {"aClosingDropsIt", "save as", [](SearchModel& m) { m.panelDidClose(); }, {}},
        {"anotherScopeDropsIt", "save as", [](SearchModel& m) { m.scopes().toggle(); }, {}},
        {"anEmptyQueryWaitsForNothing", "", [](SearchModel&) {}, {}},
    };
    std::int32_t pid = 10;
    // Each case gets a new pid, so nothing is stored and the read is still pending when Return is
    // pressed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.rows.clear();
        const auto editorApp = app(++pid, R"({"title": "Save"}, {"title": "Save As…"}, {"title": "Print"})");
        loaded();
        model->panelDidOpen(editorApp);
        model->setQuery(c.query);
        ASSERT_EQ(model->menus().menuState(), MenuState::reading());
        ASSERT_TRUE(model->results().rows().empty());
        // The press is remembered until the menu is listed, then runs after menuPressPause.
        model->runs().runSelectedOnceListed();

        // A new query, a close or a scope toggle in the meantime cancels the pending run; an empty
        // query never had a row to run.
        c.meanwhile(*model);
        settle();
        scheduler.advance(RowRunner::menuPressPause);
        std::vector<std::string> ran;
        for (const auto& row : runner.rows) ran.push_back(row.command.title());
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(SearchMenusTest, ABusThatDoesNotAnswerIsToldApartFromAnAppWithoutMenus) {
    // Running, but nothing about it comes over the bus, which answered when the launcher opened
    // and is silent by the time the read asks.
    const RunningApplication editorApp{"org.example.editor", "Editor", 10, std::nullopt, true};
    loaded();
    model->panelDidOpen(editorApp);
    otherApps.setTrusted(false);
    settle();
    // The noAnswer outcome keeps a silent bus apart from a plain ready(0), and it is not stored.
    EXPECT_EQ(model->menus().menuState(), MenuState::ready(0, MenuRead::Outcome::noAnswer));
    EXPECT_TRUE(model->menus().prefetchedMenus().empty()) << "a silent bus says nothing about the app";

    model->scopes().select(Scope::menus);
    const auto inputs = LauncherFeedback::inputs(*model, preferences, false);
    EXPECT_EQ(LauncherFeedback::launcherMessage(inputs),
              u"Couldn’t read the menus of Editor: the accessibility bus did not answer"_qs);
}
