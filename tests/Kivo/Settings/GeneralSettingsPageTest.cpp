/*
 * Tests the General settings page inside a companion window that the fixture builds and shows. The
 * page covers four things: an accessibility watch, shortcut recording, the opening-scope picker
 * and the launch-at-login row. The watch reads trust through the fixture's executor and sleeps on
 * its scheduler between reads. Window and app events reach the page only through host->onEvent.
 * The tests flip fixture values such as trusted, grantAnswer, lastGrant and the login item status,
 * then advance the scheduler or call settle() before reading the page back.
 */
#include "Kivo/Runner/AccessibilityGrant.h"
#include "Kivo/Settings/GeneralSettingsPage.h"
#include "tests/Kivo/Settings/CompanionFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::testing::CompanionFixture;
using Event = CompanionWindowEvent;

namespace {

class GeneralSettingsPageTest : public ::testing::Test, protected CompanionFixture {
protected:
    // Both shortcut stores are restored before the window is made, so the page is built over the
    // stored hotkeys. Showing the window is enough to start the watch, as the first test finds.
    GeneralSettingsPageTest() {
        launcherShortcuts.restore();
        clipboardShortcuts.restore();
        window = makeWindow();
        window->show();
    }
    // The EXPECT only reports a non-page result; the dereference still follows, so a caller must
    // keep the General section selected.
    GeneralSettingsPage& page() {
        auto* shown = qobject_cast<GeneralSettingsPage*>(window->view().page());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    // Every window and app event in these tests goes through the fixture's host, not straight to
    // the page.
    void event(Event e) { host->onEvent(e); }

    std::unique_ptr<CompanionWindow> window;
};

} // namespace

// The first read comes at once, and each later read waits a quarter second after the previous
// answer. At 0.2 s nothing is queued yet; the extra 0.05 s reaches 0.25 s, queues the read, and
// that read sees the revoked trust.
TEST_F(GeneralSettingsPageTest, TheTrustIsReadEveryQuarterSecondWhileThePageIsShown) {
    EXPECT_FALSE(page().accessibility()->hasPermission());
    EXPECT_TRUE(page().accessibility()->isWatching());
    trusted = true;
    settle();
    EXPECT_TRUE(page().accessibility()->hasPermission()) << "the first read comes at once";
    EXPECT_EQ(executor.pendingCount(), 0u) << "one read at a time: the next waits for the sleep";

    trusted = false;
    scheduler.advance(Seconds(0.2));
    EXPECT_EQ(executor.pendingCount(), 0u);
    scheduler.advance(Seconds(0.05));
    settle();
    EXPECT_FALSE(page().accessibility()->hasPermission()) << "revoked, and noticed a quarter second later";
}

// Each step fires one event and compares the watch state with the table. After miniaturizing,
// appDidBecomeActive does not restart the watch, while windowDidBecomeKey or pageAppeared does.
// After settle the read has finished, so a running watch holds only its next sleep.
TEST_F(GeneralSettingsPageTest, TheWatchStartsAndStopsWithTheWindowAndNeverRunsTwice) {
    struct Step {
        const char* name;
        Event event;
        bool watching;
    };
    const Step steps[] = {
        {"becomeKeyWhileWatching", Event::windowDidBecomeKey, true},
        {"resignKeyKeepsIt", Event::windowDidResignKey, true},
        {"appResignKeepsIt", Event::appDidResignActive, true},
        {"miniaturizeStops", Event::windowDidMiniaturize, false},
        {"appActiveDoesNotStart", Event::appDidBecomeActive, false},
        {"becomeKeyStartsAgain", Event::windowDidBecomeKey, true},
        {"closeStops", Event::windowWillClose, false},
        {"shownAgainStarts", Event::pageAppeared, true},
        {"removedStops", Event::pageDisappeared, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        event(step.event);
        EXPECT_EQ(page().accessibility()->isWatching(), step.watching);
        // A watch has exactly one read or one sleep under way; a stopped one has neither.
        EXPECT_EQ(executor.pendingCount() + scheduler.pendingCount(), step.watching ? 1u : 0u);
        settle();
        EXPECT_EQ(scheduler.pendingCount(), step.watching ? 1u : 0u);
    }
}

// runAll finishes the read, but its answer is still queued for the main queue. Stopping the watch
// before drain() means that answer is dropped: permission stays false and no sleep is scheduled.
TEST_F(GeneralSettingsPageTest, AReadUnderWayWhenTheWatchStopsIsDropped) {
    trusted = true;
    executor.runAll();  // the read finished on its thread; its answer waits for the main thread
    event(Event::windowDidMiniaturize);
    main.drain();
    EXPECT_FALSE(page().accessibility()->hasPermission());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    event(Event::windowDidBecomeKey);  // a new watch: its own read counts
    settle();
    EXPECT_TRUE(page().accessibility()->hasPermission());
}

// Each case starts a recording and then ends it one way. While recording, hotKey() is empty, so
// the stored shortcut is off. Each ending must stop the recording without an error message and
// bring back the stored Ctrl+Space.
TEST_F(GeneralSettingsPageTest, ARecordingEndsWhenTheAppOrWindowLosesTheKeyboardOrThePageGoes) {
    const std::optional<std::uint32_t> stored = launcherShortcuts.hotKey();
    ASSERT_TRUE(stored);
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"appResignsActive", [&] { event(Event::appDidResignActive); }},
        {"windowResignsKey", [&] { event(Event::windowDidResignKey); }},
        {"windowCloses", [&] { window->close(); }},
        {"otherSection", [&] { window->view().select(CompanionSection::about); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting General and showing the window again is needed because earlier cases closed
        // the window or switched to About.
        window->view().select(CompanionSection::general);
        window->show();
        page().recordShortcut();
        ASSERT_TRUE(launcherShortcuts.isRecording());
        EXPECT_EQ(page().shortcutTitle(), "Press shortcut");
        EXPECT_EQ(page().shortcutAccessibilityLabel(), "Recording shortcut. Escape cancels.");
        EXPECT_EQ(launcherShortcuts.hotKey(), std::nullopt);
        c.end();
        EXPECT_FALSE(launcherShortcuts.isRecording());
        EXPECT_EQ(launcherShortcuts.errorMessage(), std::nullopt);
        EXPECT_TRUE(launcherShortcuts.hotKey()) << "the stored shortcut works again";
        EXPECT_EQ(launcherShortcuts.label(), "Ctrl+Space");
    }
}

// The shortcut uses key code 0 with the command modifier, and the layout maps code 0 to "q". One
// layout change must fire onChange exactly once and relabel the title and accessibility label to
// Ctrl+Q, while the row detail stays generic.
TEST_F(GeneralSettingsPageTest, ALayoutChangeRelabelsTheShortcutOnce) {
    preferences.setLauncherShortcut(*LauncherShortcut::make(0, LauncherShortcut::command));
    int changes = 0;
    launcherShortcuts.onChange = [&] { ++changes; };
    layout.setCharacters({{0, "q"}});
    event(Event::keyboardLayoutChanged);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page().shortcutTitle(), "Ctrl+Q");
    EXPECT_EQ(page().shortcutAccessibilityLabel(), "Open Kivo shortcut: Ctrl+Q");
    EXPECT_EQ(page().shortcutRow().detail, "Choose a shortcut to open Kivo.");
}

// Index 1 picks the mac scope, which is stored under "openingScope" as "mac"; the detail follows
// and scopeChanged fires once. Index 5 lies past the three labels, so it changes nothing.
TEST_F(GeneralSettingsPageTest, TheScopePickerWritesThePreferenceAndTheDetailFollows) {
    EXPECT_EQ(page().scopeRow().detail, "Start with the menus of the app you’re using.");
    QSignalSpy changed(&page(), &GeneralSettingsPage::scopeChanged);
    page().setScopeIndex(1);
    EXPECT_EQ(preferences.openingScope(), KivoPreferences::OpeningScope::mac);
    EXPECT_EQ(defaults.string("openingScope"), "mac");
    EXPECT_EQ(page().scopeRow().detail, "Start with apps and system commands.");
    EXPECT_EQ(changed.count(), 1);
    page().setScopeIndex(5);
    EXPECT_EQ(page().scopeIndex(), 1) << "out of range changes nothing";
    EXPECT_EQ(GeneralSettingsPage::scopeLabels(), (QStringList{"Front app", "System", "Last used"}));
}

// statusText and showsGrant follow both the grant's answer and the watched trust. The switched-on
// message shows its own status and hides the button. Trust then gives the allowed text and the
// default detail with a single rowChanged. A page-only answer after trust is lost brings back "Not
// allowed" and the button.
TEST_F(GeneralSettingsPageTest, TheStatusBesideGrantAgreesWithWhatTheRowSays) {
    AccessibilityAccess& access = *page().accessibility();
    settle();
    EXPECT_EQ(access.statusText(), AccessibilityAccess::notAllowedText);
    EXPECT_TRUE(access.showsGrant());

    // The desktop's support is switched on, but Kivo cannot read through it yet.
    grantAnswer = std::string(AccessibilityGrant::switchedOnMessage);
    access.grant();
    EXPECT_EQ(access.row().detail, AccessibilityGrant::switchedOnMessage);
    EXPECT_EQ(access.statusText(), AccessibilityAccess::switchedOnText);
    EXPECT_FALSE(access.showsGrant()) << "nothing is left for the button to do";

    // Once Kivo may read, the advice to log out is done with.
    QSignalSpy rows(&access, &AccessibilityAccess::rowChanged);
    trusted = true;
    // Advancing one watchInterval lets the next scheduled read see the new trust.
    scheduler.advance(Seconds(AccessibilityAccess::watchInterval));
    settle();
    EXPECT_EQ(access.statusText(), AccessibilityAccess::allowedText);
    EXPECT_EQ(access.row().detail, AccessibilityAccess::detail);
    EXPECT_FALSE(access.showsGrant());
    EXPECT_EQ(rows.count(), 1);

    // A grant that only opened a page or gave instructions leaves "Not allowed" and the button.
    trusted = false;
    // Trust is read as lost before the grant is pressed, so the page answer is judged against an
    // untrusted state.
    scheduler.advance(Seconds(AccessibilityAccess::watchInterval));
    settle();
    grantAnswer = std::string(AccessibilityGrant::pageMessage);
    access.grant();
    EXPECT_EQ(access.statusText(), AccessibilityAccess::notAllowedText);
    EXPECT_TRUE(access.showsGrant());
}

// lastGrant is set before the General page is made again. Selecting another section first makes
// selecting General build a page that picks up the launcher's last grant answer.
TEST_F(GeneralSettingsPageTest, APageShownAfterTheLaunchersGrantSaysWhatItDid) {
    lastGrant = std::string(AccessibilityGrant::switchedOnMessage);
    window->view().select(CompanionSection::privacy);
    window->view().select(CompanionSection::general);
    EXPECT_EQ(page().accessibility()->row().detail, AccessibilityGrant::switchedOnMessage);
    EXPECT_EQ(page().accessibility()->statusText(), AccessibilityAccess::switchedOnText);
}

// grant() only opens the desktop's accessibility settings and copies grantAnswer into the row. A
// login item status changed outside the app is not seen until appDidBecomeActive makes the page
// read it again.
TEST_F(GeneralSettingsPageTest, GrantOnlyAsksAndTheLoginStatusIsReadAgainOnReturn) {
    EXPECT_EQ(page().accessibility()->row().detail, AccessibilityAccess::detail);
    page().accessibility()->grant();
    EXPECT_EQ(fired["openAccessibilitySettings"], 1);
    EXPECT_FALSE(page().accessibility()->hasPermission()) << "only the watch changes the status";
    EXPECT_EQ(page().accessibility()->row().detail, grantAnswer) << "the row says what the grant did";

    loginItems.setStatus(LoginItemStatus::requiresApproval);  // switched off in the desktop's settings
    EXPECT_EQ(page().launchRow().detail, LaunchAtLogin::readyDetail);
    event(Event::appDidBecomeActive);
    EXPECT_TRUE(page().launchAtLogin().needsApproval());
    EXPECT_EQ(page().launchRow().detail, LaunchAtLogin::approvalDetail);
}
