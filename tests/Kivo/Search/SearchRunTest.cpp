// Running the chosen row: prompts, clipboard entries, files, the settings guide, the pauses before
// captures and menu presses, and what is counted and reported on the way.
#include "tests/Kivo/Search/SearchModelFixture.h"

#include "KivoCore/Catalog/Catalog.h"

#include <QSignalSpy>

#include <algorithm>

using namespace kivo;
using namespace kivo::searchtest;
using Interaction = UsageSignals::Interaction;
using Feature = UsageSignals::Feature;

namespace {

// Looks the id up in the catalog built for "/home/tester". An unknown id throws, so a renamed
// action fails the test at once.
Command catalogAction(const std::string& id) {
    const auto actions = Catalog::actions("/home/tester");
    const auto found = std::find_if(actions.begin(), actions.end(), [&](const Command& c) { return c.id() == id; });
    if (found == actions.end()) throw std::logic_error("no catalog action " + id);
    return *found;
}

// The id is "setting." plus the title. The URL parse is dereferenced, so the title must form a URL
// that parses.
Command settingsPane(const std::string& title) {
    return Command("setting." + title, title, Command::Kind::setting, "", "System Settings", "",
                   Command::Target::url(*Url::parse("x-apple.systempreferences:" + title)), std::nullopt);
}

// The id carries the editor's bundle id, and path and shortcut are set as a real menu item would
// have them.
Command menuItemWithShortcut(const std::string& title, const std::string& shortcut) {
    return Command("menu.com.example.editor/" + title, title, Command::Kind::menuItem, "", "Editor › " + title,
                   shortcut, Command::Target::menuItem(MenuItemRef{}), std::nullopt);
}

// Only the delay varies between calls; the label and kind of the resolved value stay fixed.
ResultRow screenshotRow(std::int64_t delay) {
    return ResultRow{catalogAction("action.Screenshot Selection to Clipboard"), std::nullopt,
                     ResolvedAction{ActionInvocation::screenshot(ScreenshotMode::selection,
                                                                 ScreenshotDestination::clipboard, delay),
                                    "In 5 seconds", "delay"}};
}

// Its bundle id matches menuItemWithShortcut's ids. It serves as the front app when a case needs a
// menu app.
const RunningApplication editor{"com.example.editor", "Editor", 4711, std::nullopt, true};

// Records each guide call, keeping the backend as a raw pointer so tests can compare it with
// client.get().
class RecordingGuide final : public SettingsGuide {
public:
    struct Call {
        std::string operation;
        std::string commandID;
        std::optional<RunningApplication> app;
        std::string query;
        const AssistantClient* backend;
    };
    std::vector<Call> calls;

    void open(const Command& pane, const std::string& query, std::shared_ptr<const AssistantClient> backend) override {
        calls.push_back({"open", pane.id(), std::nullopt, query, backend.get()});
    }
    void follow(const Command& item, const RunningApplication& app, const std::string& query,
                std::shared_ptr<const AssistantClient> backend) override {
        calls.push_back({"follow", item.id(), app, query, backend.get()});
    }
};

class SearchRunTest : public SearchModelTest {
protected:
    int dismissals = 0;
    // Usage counts right after opening, so expectNoRunEffects can tell whether a run added any.
    UsageCounts countsAtOpen;

    SearchModel& openWithRunner(std::optional<RunningApplication> frontApp = std::nullopt) {
        make();
        // onRun is set before reload and opening, so every dismissal from here on is counted.
        model->runs().onRun = [this] { ++dismissals; };
        model->reload();
        settle();
        model->panelDidOpen(frontApp);
        settle();
        countsAtOpen = usage.counts();
        return *model;
    }

    // Nothing happened that a run past the prompt and clipboard steps does.
    void expectNoRunEffects() const {
        EXPECT_EQ(dismissals, 0);
        EXPECT_TRUE(telemetry.actions.empty());
        EXPECT_EQ(usage.counts(), countsAtOpen);
        EXPECT_TRUE(runner.rows.empty());
        EXPECT_TRUE(runner.files.empty());
    }
};

} // namespace

TEST_F(SearchRunTest, ARowThatStillNeedsAValueIsCompletedIntoTheQuery) {
    // Keep Awake needs a value, and its one recorded use puts it first in the empty query's list.
    macCommands = {catalogAction("action.Keep Awake"), app("Mail")};
    // The empty query lists the most used commands, an action without presets.
    usage.record("action.Keep Awake", true);
    openWithRunner();
    ASSERT_FALSE(model->results().rows().empty());
    ASSERT_EQ(model->results().rows().front().command.title(), "Keep Awake");
    ASSERT_FALSE(model->results().rows().front().canRun());
    EXPECT_FALSE(model->results().selectionCanRun());

    // Running a row that still needs a value writes its title and a space into the query instead
    // of running.
    model->runs().runSelected(false);

    EXPECT_EQ(model->query(), "Keep Awake ");
    expectNoRunEffects();
}

TEST_F(SearchRunTest, AClipboardRowIsPastedWithoutCountingOrDismissing) {
    const Command entry = clipboardCommand("meeting notes");
    openWithRunner();
    model->clipboardMatch = [&](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(entry);
    };
    std::vector<std::pair<Uuid, bool>> uses;
    // Replies with an error at once, as a failed paste would.
    model->onClipboardItem = [&](Uuid id, bool copy, std::function<void(std::optional<std::string>)> reply) {
        uses.emplace_back(id, copy);
        reply(std::string("Could not copy the selected content."));
    };
    model->setQuery("meeting");
    settle();
    ASSERT_EQ(model->results().rows().front().command, entry);

    model->runs().runSelected(false);
    settle();

    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].first, entry.target().getIf<Command::Target::Clipboard>()->id);
    // false means paste rather than copy.
    EXPECT_FALSE(uses[0].second);
    EXPECT_EQ(model->feedback().clipboardActionError(), "Could not copy the selected content.");
    expectNoRunEffects();

    // The failure stays in the footer until the user types.
    model->setQuery("meeting n");
    EXPECT_EQ(model->feedback().clipboardActionError(), std::nullopt);
}

TEST_F(SearchRunTest, ARowWhoseProgramIsMissingKeepsThePanelAndSaysWhy) {
    const Command mute = catalogAction("action.Toggle Mute");
    whyNotRunning = [&](const ResultRow& row) -> std::optional<std::string> {
        // Refuses Toggle Mute and any row that carries an invocation, so the screenshot row is
        // refused too.
        if (row.command.id() == mute.id() || row.invocation()) return row.command.title() + " cannot run: it is missing";
        return std::nullopt;
    };
    openWithRunner();

    model->runs().run(ResultRow{mute, std::nullopt, std::nullopt}, false);
    // A screenshot would first wait for the panel to go; with its tool missing it never goes.
    model->runs().run(screenshotRow(0), false);
    scheduler.advance(Seconds(1));
    settle();

    // The later refusal replaces the earlier one, so the screenshot's reason is shown.
    EXPECT_EQ(model->feedback().runError(), "Screenshot Selection to Clipboard cannot run: it is missing");
    expectNoRunEffects();

    model->setQuery("m");
    EXPECT_EQ(model->feedback().runError(), std::nullopt);
    // A row that does run dismisses the panel, reaches the runner and clears the message.
    model->runs().run(ResultRow{app("Mail"), std::nullopt, std::nullopt}, false);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(runner.rows.size(), 1u);
    EXPECT_EQ(model->feedback().runError(), std::nullopt);
}

// The user may be typing as the failure arrives: the letters that follow leave it. Closing the
// launcher or running a row takes it away.
TEST_F(SearchRunTest, ARunThatFailsAfterThePanelWentBringsTheLauncherBackWithWhyUntilItClosesOrRuns) {
    const std::string said = "Toggle Mute failed: Connection failure: Connection refused";
    const ResultRow mute{catalogAction("action.Toggle Mute"), std::nullopt, std::nullopt};
    // When set, whyNotRunning refuses Toggle Mute.
    bool pactlMissing = false;
    whyNotRunning = [&](const ResultRow&) {
        return pactlMissing ? std::optional<std::string>("Toggle Mute cannot run") : std::nullopt;
    };
    openWithRunner();
    // The shell reopens the launcher, which empties the query and any message on its way.
    model->runs().onRunFailed = [this] { model->panelDidOpen(std::nullopt); };
    model->setQuery("vol");
    // The run goes through and dismisses the panel before any failure is reported.
    model->runs().run(mute, false);
    EXPECT_EQ(dismissals, 1);

    // The report calls onRunFailed, which reopens the panel, and the message still survives the
    // reopening.
    model->runs().reportFailure(said);
    EXPECT_EQ(model->feedback().runError(), said);
    // Neither typing nor emptying the query clears a reported failure.
    for (const char* typed : {"v", "vo", "", "m"}) {
        model->setQuery(typed);
        EXPECT_EQ(model->feedback().runError(), said) << "after typing \"" << typed << '"';
    }
    model->runs().run(mute, false);
    EXPECT_EQ(model->feedback().runError(), std::nullopt) << "a row ran";

    model->runs().reportFailure(said);
    model->panelDidClose();
    EXPECT_EQ(model->feedback().runError(), std::nullopt) << "the launcher closed";

    // A row that does not run at all says so until the words change, after a later failure too.
    model->runs().reportFailure(said);
    pactlMissing = true;
    model->runs().run(mute, false);
    // The refusal replaces the reported failure, and unlike a reported failure, typing clears it.
    EXPECT_EQ(model->feedback().runError(), "Toggle Mute cannot run");
    model->setQuery("t");
    EXPECT_EQ(model->feedback().runError(), std::nullopt);
}

TEST_F(SearchRunTest, APasteOvertakenByTypingLeavesNoMessage) {
    const Command entry = clipboardCommand("meeting notes");
    openWithRunner();
    std::function<void(std::optional<std::string>)> pending;
    model->onClipboardItem = [&](Uuid, bool, std::function<void(std::optional<std::string>)> reply) {
        pending = std::move(reply);
    };
    // The row is run directly, without a clipboard match, and the reply is held back.
    model->runs().run(ResultRow{entry, std::nullopt, std::nullopt}, false);
    settle();
    ASSERT_TRUE(pending);

    model->setQuery("other");
    // The reply arrives after the query changed, so its message is dropped.
    pending(std::string("Clipboard history is not open yet."));

    EXPECT_EQ(model->feedback().clipboardActionError(), std::nullopt);
}

TEST_F(SearchRunTest, CopyingTheSelectedClipboardRowShowsTheMarkerForATime) {
    const Command entry = clipboardCommand("meeting notes");
    openWithRunner();
    model->clipboardMatch = [&](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(entry);
    };
    std::vector<bool> copies;
    model->onClipboardItem = [&](Uuid, bool copy, std::function<void(std::optional<std::string>)> reply) {
        copies.push_back(copy);
        reply(std::nullopt);
    };
    model->setQuery("meeting");
    settle();

    // Returns true because the selected row is a clipboard row; the item is sent with copy set to
    // true.
    ASSERT_TRUE(model->runs().copySelectedClipboardItem());
    settle();
    EXPECT_EQ(copies, std::vector<bool>{true});
    EXPECT_EQ(model->feedback().copiedFileID(), entry.id());

    // The marker stays 0.01 s before the duration ends and is gone exactly when it ends.
    scheduler.advance(RunFeedback::copiedMarkerDuration - Seconds(0.01));
    EXPECT_EQ(model->feedback().copiedFileID(), entry.id());
    scheduler.advance(Seconds(0.01));
    EXPECT_EQ(model->feedback().copiedFileID(), std::nullopt);

    model->setQuery("");
    // With an empty query no clipboard row is selected, so nothing is copied and the call returns
    // false.
    EXPECT_FALSE(model->runs().copySelectedClipboardItem());
}

TEST_F(SearchRunTest, FileRowsAreOpenedOrRevealedAndNeverCounted) {
    struct Case {
        const char* name;
        bool alternate;
        Interaction interaction;
    };
    const Case cases[] = {
        {"plain reveals", false, Interaction::reveal},
        {"alternate opens", true, Interaction::open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders outlive each model that openWithRunner makes, so each case resets them.
        runner = {};
        telemetry.actions.clear();
        dismissals = 0;
        openWithRunner();
        const Command report = file("report.pdf");

        model->runs().run(ResultRow{report, std::nullopt, std::nullopt}, c.alternate);

        // The file URL reaches runFile with open equal to alternate: a plain run reveals and an
        // alternate run opens.
        EXPECT_EQ(runner.files, (std::vector<RecordingRunner::FileRun>{
                                    {report.target().getIf<Command::Target::File>()->url, c.alternate}}));
        EXPECT_TRUE(runner.rows.empty());
        EXPECT_EQ(telemetry.actions, (std::vector<RecordingTelemetry::Action>{{Feature::macActions, c.interaction}}));
        // File runs record no usage at all, whatever the learning preference.
        EXPECT_TRUE(usage.counts().empty());
        EXPECT_EQ(dismissals, 1);
    }
}

TEST_F(SearchRunTest, ARunIsReportedWithTheFeatureOfTheScope) {
    struct Case {
        const char* name;
        Scope scope;
        Feature feature;
    };
    const Case cases[] = {
        {"menus", Scope::menus, Feature::menuActions},
        {"mac", Scope::commands, Feature::macActions},
        {"files", Scope::files, Feature::fileSearch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        telemetry.actions.clear();
        openWithRunner();
        model->scopes().select(c.scope);

        // The same app row in every scope; only the selected scope decides the reported feature.
        model->runs().run(ResultRow{app("Mail"), std::nullopt, std::nullopt}, true);

        EXPECT_EQ(telemetry.actions, (std::vector<RecordingTelemetry::Action>{{c.feature, Interaction::run}}));
    }
}

TEST_F(SearchRunTest, UsageIsCountedOnlyWhileLearningFromUsage) {
    struct Case {
        const char* name;
        bool learn;
        std::int64_t count;
    };
    const Case cases[] = {{"learning", true, 1}, {"not learning", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Usage and the learning preference persist across models, so each case starts from empty
        // counts.
        usage.clear();
        runner = {};
        dismissals = 0;
        preferences.setLearnFromUsage(c.learn);
        openWithRunner();
        model->setQuery("mail");
        ASSERT_EQ(model->results().rows().front().command.id(), "app.Mail");

        model->runs().runSelected(false);

        // With learning off no entry is created, so a missing key counts as 0.
        EXPECT_EQ(usage.counts().contains("app.Mail") ? usage.counts().at("app.Mail") : 0, c.count);
        EXPECT_EQ(dismissals, 1);
        ASSERT_EQ(runner.rows.size(), 1u);
        EXPECT_EQ(runner.rows[0].command.id(), "app.Mail");
    }
}

TEST_F(SearchRunTest, CapturesAndMenuPressesWaitForThePanelToGo) {
    struct Case {
        const char* name;
        ResultRow row;
        Seconds pause;
        ResultRow expected;  // what reaches the runner
    };
    const Command undo = menuItemWithShortcut("Undo", "⌘Z");
    const ResultRow mail{app("Mail"), std::nullopt, std::nullopt};
    const Case cases[] = {
        {"screenshot", screenshotRow(5), RowRunner::screenshotPause, screenshotRow(5)},
        // The command alone, whatever the row carried.
        {"menu item", ResultRow{undo, 0.7, std::nullopt}, RowRunner::menuPressPause,
         ResultRow{undo, std::nullopt, std::nullopt}},
        {"anything else", mail, Seconds(0), mail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner = {};
        openWithRunner();
        // Dismissing the panel rewrites the rows; the pending run keeps its own copy.
        model->runs().onRun = [this] { model->panelDidClose(); };

        model->runs().run(c.row, false);

        if (c.pause > Seconds(0)) {
            // One millisecond before the pause ends nothing has run; at the end exactly the
            // expected row arrives.
            scheduler.advance(c.pause - Seconds(0.001));
            EXPECT_TRUE(runner.rows.empty());
            scheduler.advance(Seconds(0.001));
        }
        EXPECT_EQ(runner.rows, std::vector<ResultRow>{c.expected});
    }
}

TEST_F(SearchRunTest, SettingsGoToTheGuideOnlyWhenTheAssistantChoseThemWithAccessibility) {
    enum class Outcome { open, follow, runNow, pressLater };
    struct Case {
        const char* name;
        Command command;
        std::optional<double> probability;
        bool client;
        bool trusted;
        bool menuApp;
        Outcome outcome;
    };
    const Command pane = settingsPane("Bluetooth");
    const Command settingsItem = menuItemWithShortcut("Settings…", "⌘,");
    const Command otherItem = menuItemWithShortcut("Print…", "⌘P");
    // Only ranked rows (with a probability), a client and trust send a pane to the guide's open. A
    // settings item needs a menu app too, and goes to the guide's follow. Other menu items are
    // pressed after the pause, and other rows run at once.
    const Case cases[] = {
        {"ranked pane", pane, 0.8, true, true, false, Outcome::open},
        {"pane of a strong local match", pane, std::nullopt, true, true, false, Outcome::runNow},
        {"pane without a client", pane, 0.8, false, true, false, Outcome::runNow},
        {"pane without trust", pane, 0.8, true, false, false, Outcome::runNow},
        {"ranked settings item", settingsItem, 0.8, true, true, true, Outcome::follow},
        {"settings item without a menu app", settingsItem, 0.8, true, true, false, Outcome::pressLater},
        {"settings item without trust", settingsItem, 0.8, true, false, true, Outcome::pressLater},
        {"other shortcut", otherItem, 0.8, true, true, true, Outcome::pressLater},
        {"ranked app", app("Mail"), 0.8, true, true, true, Outcome::runNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGuide guide;
        settingsGuide = &guide;
        runner = {};
        // Resets the client, so only cases that ask for one get a fresh client.
        client = nullptr;
        if (c.client) withAssistant();
        accessibilityTrusted = c.trusted;
        openWithRunner(c.menuApp ? std::optional<RunningApplication>(editor) : std::nullopt);
        // Sets the words the guide should receive before the run clears them.
        model->setSearchText("turn on bluetooth");
        // The real dismissal clears the query; the guide still gets the words as typed.
        model->runs().onRun = [this] { model->panelDidClose(); };

        model->runs().run(ResultRow{c.command, c.probability, std::nullopt}, false);
        // Snapshot taken before the pause, separating rows that ran at once from rows pressed
        // later.
        const auto immediately = runner.rows;
        // Enough for a delayed menu press to reach the runner.
        scheduler.advance(RowRunner::menuPressPause);

        switch (c.outcome) {
        case Outcome::open:
        case Outcome::follow:
            ASSERT_EQ(guide.calls.size(), 1u);
            EXPECT_EQ(guide.calls[0].operation, c.outcome == Outcome::open ? "open" : "follow");
            EXPECT_EQ(guide.calls[0].commandID, c.command.id());
            EXPECT_EQ(guide.calls[0].query, "turn on bluetooth");
            // The guide gets the same client object the model was given; with no client this is
            // null.
            EXPECT_EQ(guide.calls[0].backend, client.get());
            EXPECT_EQ(guide.calls[0].app, c.outcome == Outcome::follow ? std::optional(editor) : std::nullopt);
            EXPECT_TRUE(runner.rows.empty());
            break;
        case Outcome::runNow:
            EXPECT_TRUE(guide.calls.empty());
            EXPECT_EQ(immediately.size(), 1u);
            EXPECT_EQ(runner.rows.size(), 1u);
            break;
        case Outcome::pressLater:
            EXPECT_TRUE(guide.calls.empty());
            EXPECT_TRUE(immediately.empty());
            EXPECT_EQ(runner.rows, (std::vector<ResultRow>{ResultRow{c.command, std::nullopt, std::nullopt}}));
            break;
        }
    }
}

TEST_F(SearchRunTest, WithoutAGuideRankedSettingsRunLikeAnyRow) {
    withAssistant();
    accessibilityTrusted = true;
    openWithRunner();
    const ResultRow row{settingsPane("Bluetooth"), 0.9, std::nullopt};

    model->runs().run(row, false);

    // With no guide the row reaches the runner as it was, still carrying its 0.9 probability.
    EXPECT_EQ(runner.rows, std::vector<ResultRow>{row});
}

TEST_F(SearchRunTest, NothingRunsWhileNoRowIsSelected) {
    openWithRunner();
    model->setQuery("zzzzzz");
    ASSERT_TRUE(model->results().rows().empty());
    // With no rows selectionCanRun is still true, yet running the selection does nothing.
    EXPECT_TRUE(model->results().selectionCanRun());

    model->runs().runSelected(false);

    expectNoRunEffects();
}

TEST_F(SearchRunTest, SelectionCanRunFollowsTheRowsAndTheSelection) {
    macCommands = {app("Mail"), catalogAction("action.Keep Awake")};
    usage.record("action.Keep Awake", true);
    usage.record("app.Mail", true);
    usage.record("app.Mail", true);
    openWithRunner();
    // Mail's two uses rank it above Keep Awake, whose row id ends in "#request" because it still
    // needs a value.
    ASSERT_EQ(ids(model->results().rows()), (std::vector<std::string>{"app.Mail", "action.Keep Awake#request"}));
    EXPECT_TRUE(model->results().selectionCanRun());

    QSignalSpy changes(&model->results(), &SearchResults::selectionCanRunChanged);
    model->results().moveSelection(1);
    // Moving onto the row that needs a value turns selectionCanRun false and emits one change.
    EXPECT_FALSE(model->results().selectionCanRun());
    EXPECT_EQ(changes.count(), 1);
}
