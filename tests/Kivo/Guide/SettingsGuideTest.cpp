// The settings guide in virtual time, against settings apps held in memory: when a pane or a
// sidebar counts as loaded, which row is ringed, how sections are tried, and how a second
// command cancels the first.
#include "GuideHarness.h"
#include "Kivo/Guide/AccessibilitySettingsGuide.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemorySettingsApp.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::testing;

namespace {

// Separate pids for the settings program and the followed app, so each MemorySettingsApp's windows
// belong to its own process.
constexpr std::int32_t settingsPid = 500;
constexpr std::int32_t appPid = 600;
const std::string settingsProgram = "gnome-control-center";

// Rows keep the order given, so the n-th string is row n, which is the index ringAround takes;
// rows is taken by value so its strings can be moved in.
MemorySettingsApp::Pane pane(const std::string& title, std::vector<std::string> rows) {
    MemorySettingsApp::Pane result{title, {}};
    for (auto& row : rows) result.rows.push_back({std::move(row)});
    return result;
}

// A setting command with a URL target; open() runs it through the run service, so its id lands in
// `ran`. It also serves as a hit that matches none of a pane's rows or an app's sections.
Command paneCommand() {
    return Command("setting.sound", "Sound", Command::Kind::setting, "", "", "",
                   Command::Target::url(Url::parse("x-apple.systempreferences:com.apple.Sound-Settings.extension").value()),
                   std::nullopt);
}

// The menu item follow() presses to open an app's settings window; FollowTest expects its id in
// `ran`, and it also serves as a hit that is not a section.
Command settingsItem() {
    return Command("menu.X.Editor.Settings…", "Settings…", Command::Kind::menuItem, "", "Editor", "⌘,",
                   Command::Target::url(Url::parse("https://example.com").value()), std::nullopt);
}

class SettingsGuideTest : public ::testing::Test {
protected:
    SettingsGuideTest() {
        // One 1920 × 1080 screen whose full and visible frames match; ringAround flips y against
        // this 1080.
        screens.setScreens({Screen{"main", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}}});
    }

    // Built on first use, so a test can set onRun, the running apps and the assistant first, then
    // kept for the whole test, so repeated open() calls go to one guide. Every ring window it
    // makes is a FakeRingWindow over the one shared `ring` state, so counts and frames add up
    // across rings and loop cases.
    AccessibilitySettingsGuide& guide() {
        if (!guide_)
            guide_ = std::make_unique<AccessibilitySettingsGuide>(
                AccessibilitySettingsGuide::Services{
                    .accessibility = ax,
                    .workspace = workspace,
                    .scheduler = time.scheduler,
                    .clock = time.clock,
                    .executor = time.executor,
                    .mainQueue = time.main,
                    .run = [this](const Command& command) {
                        // The id is recorded before onRun is called, so `ran` fills even when no
                        // onRun is set.
                        ran.push_back(command.id());
                        if (onRun) onRun(command);
                    },
                    .log = Logger(sink, "dev.mervato.kivo", "ovix"),
                    .systemSettingsID = settingsProgram,
                },
                HighlightRing::Services{workspace, screens, time.clock,
                                        [state = ring] { return std::make_unique<FakeRingWindow>(state); }});
        return *guide_;
    }

    // The settings program runs, in front.
    void settingsRuns(std::int32_t pid = settingsPid) {
        // Replaces the whole list of running apps, leaving the settings program as the only one,
        // flagged as in front.
        workspace.setRunningApplications({{settingsProgram, "Settings", pid, std::nullopt, true}});
    }
    // Does `step` at `at` seconds after now.
    void at(double seconds, std::function<void()> step) { time.scheduler.schedule(Seconds(seconds), std::move(step)); }

    std::shared_ptr<ScriptedAssistant> assistantWith(std::map<std::string, double> rows,
                                                     std::map<std::string, double> sections = {}) {
        // Both probability tables are replaced, and the one shared assistant is handed back, so
        // its `asked` keeps growing across calls.
        assistant->rows->probabilities = std::move(rows);
        assistant->sections->probabilities = std::move(sections);
        return assistant;
    }

    // The ring's window frame around pane row `index` of a MemorySettingsApp, in y-up coordinates.
    static Rect ringAround(int index) {
        // Row tops grow downward from paneTop by rowHeight; the ring wraps the 600 × 30 row at x
        // 300 with 15 on each side, flipped against the 1080-high screen: frame y = 1080 − (top +
        // 30) − 15, size 630 × 60.
        const double top = MemorySettingsApp::paneTop + index * MemorySettingsApp::rowHeight;
        return Rect{300 - 15, 1080 - (top + 30) - 15, 600 + 30, 30 + 30};
    }

    std::vector<std::string> asked(bool panes) const {
        std::vector<std::string> names;
        // Keeps the order questions were asked in: pane names when `panes` is true, otherwise
        // "sections of " plus the app's name; scope.value() throws if a recorded question has no
        // scope.
        for (const auto& question : assistant->asked) {
            if (const auto* pane = std::get_if<OvixQuestions::Scope::Pane>(&question.scope.value()); pane && panes)
                names.push_back(pane->name);
            if (const auto* sections = std::get_if<OvixQuestions::Scope::Sections>(&question.scope.value());
                sections && !panes)
                names.push_back("sections of " + sections->app);
        }
        return names;
    }

    // All timings are virtual: steps scheduled with at() run only while a test calls time.advance.
    VirtualTime time;
    MemoryAccessibility ax;
    MemoryWorkspace workspace;
    MemoryScreens screens;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    // Shared by every ring window the guide creates; tests read fronts, outs, frames and visible
    // from it, and zero fronts between loop cases.
    std::shared_ptr<FakeRingWindow::State> ring = std::make_shared<FakeRingWindow::State>();
    std::shared_ptr<ScriptedAssistant> assistant = std::make_shared<ScriptedAssistant>(time.clock);
    // Ids of the commands the guide ran, in order.
    std::vector<std::string> ran;
    // Lets a test make the settings window react to the command, usually by scheduling steps with
    // at().
    std::function<void(const Command&)> onRun;
    std::unique_ptr<AccessibilitySettingsGuide> guide_;
};

TEST_F(SettingsGuideTest, OpenFindsASettingsProgramThatStartsLaterAndRingsTheBestRow) {
    MemorySettingsApp settings(ax, settingsPid);
    // The program starts after the command and builds its pane over three ticks.
    onRun = [&](const Command&) {
        at(0.2, [&] {
            settingsRuns();
            settings.openPaneWindow(pane("Sound", {"Alert volume"}));
        });
        at(0.35, [&] { settings.showPane(pane("Sound", {"Alert volume", "Output volume"})); });
        at(0.5, [&] { settings.showPane(pane("Sound", {"Alert volume", "Output volume", "Balance"})); });
    };
    // open() runs the command at once: `ran` holds its id before any time passes.
    guide().open(paneCommand(), "louder", assistantWith({{"Output volume", 0.6}, {"Balance", 0.2}}));
    EXPECT_EQ(ran, std::vector<std::string>{"setting.sound"});
    // Taken after open(), so the times below are measured from the command.
    const auto start = time.clock.now();

    time.advance(Seconds(1.0));
    // Readings at 0.3, 0.45, 0.6 and 0.75 s: the last two agree, and there was no title before.
    ASSERT_EQ(assistant->asked.size(), 1u);
    EXPECT_EQ(asked(true), std::vector<std::string>{"Sound"});
    EXPECT_NEAR(Seconds(assistant->asked[0].at - start).count(), 0.75, 1e-9);
    ASSERT_EQ(ring->fronts, 1);  // the ring appears 0.25 s after scrolling, at 1.0 s
    // Output volume (0.6) beats Balance (0.2) and is row 1 of the final pane, hence ringAround(1).
    EXPECT_EQ(ring->frames.back(), ringAround(1));

    // Shown at 1.0 s, still up at 3.9 s and gone by 4.1 s, so the ring stays between 2.9 and 3.1 s
    // before the guide goes idle.
    time.advance(Seconds(2.9));
    EXPECT_TRUE(ring->visible);
    time.advance(Seconds(0.2));
    EXPECT_FALSE(ring->visible);
    EXPECT_FALSE(guide().isBusy());
    // A run that finds and rings a row writes no log line.
    EXPECT_TRUE(sink->lines().empty());
}

TEST_F(SettingsGuideTest, APaneAlreadyShowingCountsAsLoadedOnlyAfterItsStabilityTime) {
    MemorySettingsApp settings(ax, settingsPid);
    settingsRuns();
    // The pane is up before open() and never changes.
    settings.openPaneWindow(pane("Sound", {"Alert volume", "Output volume"}));
    guide().open(paneCommand(), "louder", assistantWith({{"Output volume", 0.6}}));
    const auto start = time.clock.now();
    // Nothing by 1.1 s, the question at exactly 1.2 s: even an unchanged pane must wait out its
    // stability time before it counts as loaded.
    time.advance(Seconds(1.1));
    EXPECT_TRUE(assistant->asked.empty());
    time.advance(Seconds(0.1));
    ASSERT_EQ(assistant->asked.size(), 1u);
    EXPECT_NEAR(Seconds(assistant->asked[0].at - start).count(), 1.2, 1e-9);
}

TEST_F(SettingsGuideTest, APaneThatKeepsChangingEndsAfterFiveSecondsWithoutRingOrLog) {
    MemorySettingsApp settings(ax, settingsPid);
    settingsRuns();
    int tick = 0;
    // Replaces the rows every 0.1 s and reschedules itself without end, so the pane never holds
    // still.
    std::function<void()> churn = [&] {
        settings.showPane(pane("Sound", {"Row " + std::to_string(++tick)}));
        at(0.1, churn);
    };
    settings.openPaneWindow(pane("Sound", {"Row 0"}));
    at(0.1, churn);
    guide().open(paneCommand(), "louder", assistantWith({}));
    // The last reading starts at 5.1 s, the first at or after the limit; then the wait gives up.
    time.advance(Seconds(5.09));
    EXPECT_TRUE(guide().isBusy());
    time.advance(Seconds(0.01));
    // The guide goes idle with no question, ring or log line: a pane that never settles ends
    // quietly.
    EXPECT_FALSE(guide().isBusy());
    EXPECT_TRUE(assistant->asked.empty());
    EXPECT_EQ(ring->fronts, 0);
    EXPECT_TRUE(sink->lines().empty());
}

TEST_F(SettingsGuideTest, RingsOnlyABestRowOfAtLeastThirtyPercent) {
    struct Case {
        const char* name;
        double probability;
        bool ringed;
    };
    // 0.29 is just under the threshold and 0.3 exactly on it, so the bound is inclusive.
    for (const Case& c : {Case{"0.29", 0.29, false}, Case{"0.3", 0.3, true}}) {
        SCOPED_TRACE(c.name);
        // The settings app is rebuilt per case over the same pid while the guide and ring state
        // carry over; fronts is zeroed so each case counts only its own rings.
        MemorySettingsApp settings(ax, settingsPid);
        settingsRuns();
        ring->fronts = 0;
        // The pane appears the moment the command runs.
        onRun = [&](const Command&) { settings.openPaneWindow(pane("Sound", {"Alert volume", "Output volume"})); };
        guide().open(paneCommand(), "louder", assistantWith({{"Output volume", c.probability}}));
        time.advance(Seconds(0.6));
        EXPECT_EQ(ring->fronts > 0, c.ringed);
        // Lets this case's ring time pass before the next case opens, and checks that neither case
        // logs, even the one that rings nothing.
        time.advance(Seconds(4));
        EXPECT_TRUE(sink->lines().empty());
    }
}

TEST_F(SettingsGuideTest, ABestHitThatIsNoRowEndsTheSearch) {
    MemorySettingsApp settings(ax, settingsPid);
    settingsRuns();
    onRun = [&](const Command&) { settings.openPaneWindow(pane("Sound", {"Alert volume", "Output volume"})); };
    // The best hit, 0.9, is the pane command itself, which matches no row; the real row behind it
    // at 0.8 is not tried.
    assistant->rows->answer = [](const std::vector<Command>& rows) {
        return std::vector<SemanticHit>{{paneCommand(), 0.9}, {rows[1], 0.8}};
    };
    guide().open(paneCommand(), "louder", assistant);
    time.advance(Seconds(5));
    // One question and no ring: a best hit that is no row ends the search.
    EXPECT_EQ(assistant->asked.size(), 1u);
    EXPECT_EQ(ring->fronts, 0);
}

TEST_F(SettingsGuideTest, AnAssistantFailureIsLoggedOnceAndRingsNothing) {
    MemorySettingsApp settings(ax, settingsPid);
    settingsRuns();
    onRun = [&](const Command&) { settings.openPaneWindow(pane("Sound", {"Alert volume"})); };
    // Every row question fails with this error.
    assistant->rows->failure = "rate_limited";
    guide().open(paneCommand(), "louder", assistant);
    time.advance(Seconds(6));
    const auto lines = sink->lines();
    // Exactly one line, at error level, under the category the guide's Logger was given.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_EQ(lines[0].category, "ovix");
    // The error's description is a private argument, kept out of the log.
    EXPECT_EQ(lines[0].text, "No row: <private>");
    EXPECT_EQ(ring->fronts, 0);
}

TEST_F(SettingsGuideTest, ASecondCommandCancelsTheFirstAndHidesTheRingAtOnce) {
    MemorySettingsApp settings(ax, settingsPid);
    settingsRuns();
    settings.openPaneWindow(pane("Sound", {"Alert volume", "Output volume"}));
    // The pane is already up, so only the stability time stands between open() and the question.
    guide().open(paneCommand(), "first", assistantWith({{"Output volume", 0.9}}));
    time.advance(Seconds(0.5));
    // Reuses the same assistant and its 0.9 table; opening at 0.5 s cancels the first before its
    // 1.2 s question.
    guide().open(paneCommand(), "second", assistant);
    // The first would have been ready at 1.2 s; only the second asks, at 0.5 + 1.2 s, and
    // rings at 1.95 s.
    time.advance(Seconds(1.5));
    // Only the second command has asked by 2.0 s.
    ASSERT_EQ(assistant->asked.size(), 1u);
    EXPECT_TRUE(ring->visible);

    // Taken before the third command to see that cancelling hides the ring exactly once.
    const int outs = ring->outs;
    guide().open(paneCommand(), "third", assistant);
    // Hidden within open() itself, before any time passes.
    EXPECT_FALSE(ring->visible);
    EXPECT_EQ(ring->outs, outs + 1);
    time.advance(Seconds(0.5));
    EXPECT_FALSE(ring->visible);  // the second's ring loop has ended, not come back
    time.advance(Seconds(5));
    // The third asks too: two questions in all, none of them the first command's.
    EXPECT_EQ(assistant->asked.size(), 2u);
    EXPECT_TRUE(sink->lines().empty());
}

// An app with a settings window of three sections plus the one it opens on.
class FollowTest : public SettingsGuideTest {
protected:
    // The followed app is the only running app; each of its four sections gets a one-row pane, and
    // 0.2 s after the settings item is pressed a window opens with all four in the sidebar and
    // index 3, Other, as the section it opens on.
    FollowTest() {
        application = {"editor", "Editor", appPid, std::nullopt, true};
        workspace.setRunningApplications({application});
        app.setSectionPanes({pane("General", {"Font"}), pane("Accounts", {"Add account"}),
                             pane("Privacy", {"Share data"}), pane("Other", {"Misc"})});
        onRun = [&](const Command&) { at(0.2, [&] { app.openWindow({"General", "Accounts", "Privacy", "Other"}, 3); }); };
    }
    void follow(const std::string& query = "sign in") {
        // Follows the settings item for this app with the shared assistant; the query defaults to
        // "sign in".
        guide().follow(settingsItem(), application, query, assistant);
    }

    RunningApplication application;
    // Built on appPid, so its windows belong to the followed app and not to the settings program.
    MemorySettingsApp app{ax, appPid};
};

TEST_F(FollowTest, OpensTheRankedSectionAndRingsItsRow) {
    // An empty name shows in the sections question as "sections of " with nothing after it.
    application.localizedName = "";
    // Accounts (0.5) outranks General (0.1); the window opens on Other, so Accounts must be
    // selected.
    assistantWith({{"Add account", 0.7}}, {{"Accounts", 0.5}, {"General", 0.1}});
    follow();
    time.advance(Seconds(0.08));
    // The press happens by 0.08 s; with onRun's 0.2 s delay the window opens at 0.28 s.
    EXPECT_EQ(ran, std::vector<std::string>{"menu.X.Editor.Settings…"});
    time.advance(Seconds(2));
    // A new window, opened at 0.28 s: ready on the second equal reading, at 0.53 s.
    EXPECT_EQ(asked(false), std::vector<std::string>{"sections of "});
    EXPECT_NEAR(Seconds(assistant->asked[0].at.time_since_epoch()).count(), 0.53, 1e-9);
    // Selected once: the first section tried holds a row strong enough to ring.
    EXPECT_EQ(app.selections(), std::vector<std::string>{"Accounts"});
    EXPECT_EQ(asked(true), std::vector<std::string>{"Accounts"});
    EXPECT_EQ(ring->fronts > 0, true);
    // Add account is row 0 of the Accounts pane.
    EXPECT_EQ(ring->frames.back(), ringAround(0));
}

TEST_F(FollowTest, AnOpenWindowCountsOnlyWhenItsTitleIsOneOfItsSections) {
    // Open before the press on General, under a title that names no section; the press shows
    // General's pane.
    app.openWindow({"General", "Accounts"}, 0);
    // The title Welcome names no section, so this window does not yet count.
    app.showPane(pane("Welcome", {"Hello"}));
    // One second after the press, the pane's title becomes General, one of the sections.
    onRun = [&](const Command&) { at(1.0, [&] { app.showPane(pane("General", {"Font"})); }); };
    assistantWith({{"Font", 0.7}}, {{"General", 0.5}});
    follow();
    time.advance(Seconds(1.0));
    // Nothing is asked while the title is still Welcome.
    EXPECT_TRUE(assistant->asked.empty());
    time.advance(Seconds(1.5));
    ASSERT_FALSE(assistant->asked.empty());
    // General was already selected: not selected again, and its pane needs no title change.
    EXPECT_TRUE(app.selections().empty());
    EXPECT_EQ(asked(true), std::vector<std::string>{"General"});
    EXPECT_GT(ring->fronts, 0);
}

TEST_F(FollowTest, TriesUpToThreeSectionsThenSelectsTheBestAgain) {
    // Every row of the first three sections is at 0.1, under the 0.3 needed to ring; the only
    // strong row, Misc at 0.9, sits in Other, the fourth-ranked section.
    assistantWith({{"Font", 0.1}, {"Add account", 0.1}, {"Share data", 0.1}, {"Misc", 0.9}},
                  {{"General", 0.5}, {"Accounts", 0.4}, {"Privacy", 0.3}, {"Other", 0.2}});
    follow();
    time.advance(Seconds(10));
    // Three tries in rank order, then General, the best, selected again; Other is never tried, so
    // Misc never rings.
    EXPECT_EQ(app.selections(), (std::vector<std::string>{"General", "Accounts", "Privacy", "General"}));
    EXPECT_EQ(asked(true), (std::vector<std::string>{"General", "Accounts", "Privacy"}));
    EXPECT_EQ(ring->fronts, 0);
    EXPECT_FALSE(guide().isBusy());
}

TEST_F(FollowTest, AFailedSelectEndsTheWholeOperation) {
    assistantWith({}, {{"General", 0.5}, {"Accounts", 0.4}, {"Privacy", 0.3}});
    // Selecting fails from the moment the first section's rows are ranked.
    assistant->rows->answer = [&](const std::vector<Command>&) {
        app.setSelectFails(true);
        return std::vector<SemanticHit>{};
    };
    follow();
    time.advance(Seconds(10));
    // Only General is recorded: the failed select ends everything, with no further section asked
    // and no return to General.
    EXPECT_EQ(app.selections(), std::vector<std::string>{"General"});
    EXPECT_EQ(asked(true), std::vector<std::string>{"General"});
}

TEST_F(FollowTest, OnlySettingsRowsAmongTheFirstThreeHitsAreTried) {
    assistantWith({});
    assistant->sections->answer = [](const std::vector<Command>& sections) {
        // Of the first three hits only Accounts is a section; Privacy comes fourth and is never
        // tried.
        return std::vector<SemanticHit>{
            {settingsItem(), 0.9}, {sections[1], 0.8}, {paneCommand(), 0.7}, {sections[2], 0.6}};
    };
    follow();
    time.advance(Seconds(10));
    // One section tried: nothing is selected again.
    EXPECT_EQ(app.selections(), std::vector<std::string>{"Accounts"});
}

TEST_F(FollowTest, TheSidebarAndEachPaneHaveTheirOwnFiveSeconds) {
    // The window opens 4 s after the press; the chosen section's pane then changes for 3.5 s.
    onRun = [&](const Command&) { at(4.0, [&] { app.openWindow({"General", "Accounts"}, 1); }); };
    int tick = 0;
    std::function<void()> churn = [&] {
        // Stops after 35 ticks of 0.1 s, so the pane changes for 3.5 s.
        if (++tick > 35) return;
        app.showPane(pane("General", {"Font", std::to_string(tick)}));
        at(0.1, churn);
    };
    assistantWith({{"Font", 0.8}});
    assistant->sections->answer = [&](const std::vector<Command>& sections) {
        // The churn starts 0.1 s after the sections are ranked, so after the window has opened.
        at(0.1, churn);
        return std::vector<SemanticHit>{{sections[0], 0.5}};
    };
    follow();
    time.advance(Seconds(10));
    EXPECT_EQ(app.selections(), std::vector<std::string>{"General"});
    ASSERT_EQ(asked(true), std::vector<std::string>{"General"});
    // The row question comes after 8 s: the sidebar wait ran past 4 s and the pane's wait a
    // further 3.5 s, so neither wait is cut short by the other's five seconds.
    EXPECT_GT(Seconds(assistant->asked.back().at.time_since_epoch()).count(), 8);
    EXPECT_GT(ring->fronts, 0);
}

} // namespace
