/*
 * Tests the settings companion window as the fixture builds it. Showing and the present calls must
 * mark it open, switch to the regular policy and bring the host forward. Closing must return to
 * accessory unless an update dialog is open, and Escape and the close and quit keys must give way
 * to a shortcut recording. Section requests are taken once and survive closing, the switcher
 * builds a fresh page on each pick, and only changed preferences fire callbacks. The host records
 * its calls and visibility, and tests call its handlers directly.
 */
#include "Kivo/Settings/PrivacySettingsPage.h"
#include "Kivo/Settings/AboutSettingsPage.h"
#include "Kivo/Settings/BehaviorSettingsPage.h"
#include "tests/Kivo/Settings/CompanionFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::testing::CompanionFixture;
using Section = CompanionSection;
using Policy = ActivationPolicy::Policy;

namespace {

// Builds a key event from a raw code and modifier mask, with no modifiers by default.
KeyEvent key(int code, int modifiers = 0) {
    KeyEvent event;
    event.keyCode = code;
    event.modifiers = modifiers;
    return event;
}

class CompanionWindowTest : public ::testing::Test, protected CompanionFixture {
protected:
    void SetUp() override {
        launcherShortcuts.restore();
        clipboardShortcuts.restore();
    }
};

} // namespace

TEST_F(CompanionWindowTest, EveryPresenterMarksItOpenGoesRegularAndBringsItForward) {
    const std::pair<const char*, std::function<void(CompanionWindow&)>> presenters[] = {
        {"show", [](CompanionWindow& w) { w.show(); }},
        {"presentClipboard", [](CompanionWindow& w) { w.presentClipboard(); }},
        {"presentFileFolders", [](CompanionWindow& w) { w.presentFileFolders(); }},
    };
    for (const auto& [name, present] : presenters) {
        SCOPED_TRACE(name);
        // Each presenter gets its own policy, activation and fixture, so counts start fresh per
        // case. The factory sets the host pointer while the window is being constructed.
        RecordedActivationPolicy policy;
        AppActivation ownActivation(policy);
        CompanionFixture fixture;
        CompanionWindow window(fixture.services(), fixture.callbacks(), ownActivation,
                               [&](CompanionView&) -> std::unique_ptr<CompanionWindowHost> {
                                   auto made = std::make_unique<kivo::testing::RecordingCompanionHost>();
                                   fixture.host = made.get();
                                   return made;
                               });
        // Starting miniaturized shows that the presenter deminiaturizes before bringing the window
        // forward.
        fixture.host->miniaturized = true;
        present(window);
        EXPECT_TRUE(ownActivation.companionIsOpen());
        EXPECT_EQ(policy.policy(), Policy::regular);
        EXPECT_EQ(policy.activations(), 1);
        EXPECT_EQ(fixture.host->calls, (std::vector<std::string>{"deminiaturize", "makeKeyAndOrderFront"}));

        present(window);
        EXPECT_EQ(policy.changes(), 1) << "already regular";
    }
}

TEST_F(CompanionWindowTest, ClosingHidesItAndReturnsToAccessoryUnlessAnUpdateDialogIsOpen) {
    auto window = makeWindow();
    window->show();
    // The update dialog opens while the window is shown, so after closing one reason to stay
    // regular is left.
    activation.updateWillShow();
    window->close();
    EXPECT_FALSE(activation.companionIsOpen());
    EXPECT_FALSE(host->visible);
    EXPECT_EQ(policy.policy(), Policy::regular) << "the update dialog keeps Kivo regular";
    activation.updateDidEnd();
    EXPECT_EQ(policy.policy(), Policy::accessory);

    window->show();
    host->onCloseRequested();  // the title bar's close button
    EXPECT_FALSE(host->visible);
    EXPECT_EQ(policy.policy(), Policy::accessory);
}

TEST_F(CompanionWindowTest, EscapeClosesExceptWhileAShortcutIsRecorded) {
    auto window = makeWindow();
    window->show();
    EXPECT_FALSE(host->onKeyPress(key(0, 0x100))) << "other keys go on to the page";
    EXPECT_TRUE(host->visible);

    // Each controller is checked on its own: Escape is consumed and only cancels that controller's
    // recording.
    for (ShortcutController* recording : {&launcherShortcuts, &clipboardShortcuts}) {
        recording->beginRecording();
        EXPECT_TRUE(host->onKeyPress(key(KeyEvent::escapeKey)));
        EXPECT_TRUE(host->visible) << "Escape only cancels the recording";
        EXPECT_FALSE(recording->isRecording());
    }

    launcherShortcuts.beginRecording();
    // While a recording runs, a press with modifiers is taken as the new launcher shortcut and
    // stored through the preferences.
    EXPECT_TRUE(host->onKeyPress(key(11, 0x100 | 0x800)));
    EXPECT_EQ(preferences.launcherShortcut(), *LauncherShortcut::make(11, 0x100 | 0x800)) << "the press was recorded";
    EXPECT_TRUE(host->visible);

    // With no recording left, Escape closes the window and marks the companion closed.
    EXPECT_TRUE(host->onKeyPress(key(KeyEvent::escapeKey)));
    EXPECT_FALSE(host->visible);
    EXPECT_FALSE(activation.companionIsOpen());
}

// The window has no menu bar, so Close Window and Quit are its own keys; a recording takes them.
TEST_F(CompanionWindowTest, ControlWClosesAndControlQQuitsUnlessAShortcutIsRecorded) {
    constexpr int wKey = 13, qKey = 12, command = 0x100, shift = 0x200;
    auto window = makeWindow();
    int quits = 0;
    window->onQuit = [&] { ++quits; };
    window->show();

    EXPECT_FALSE(host->onKeyPress(key(wKey, command | shift))) << "only Ctrl+W alone closes";
    EXPECT_FALSE(host->onKeyPress(key(wKey))) << "a plain w goes to the page";
    EXPECT_TRUE(host->visible);

    launcherShortcuts.beginRecording();
    EXPECT_TRUE(host->onKeyPress(key(qKey, command | shift)));
    EXPECT_EQ(quits, 0) << "the recording took the press";
    EXPECT_TRUE(host->visible);
    launcherShortcuts.cancelRecording();

    // command with qKey calls onQuit but leaves the window shown, and command with wKey closes it
    // without quitting.
    EXPECT_TRUE(host->onKeyPress(key(qKey, command)));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(host->onKeyPress(key(wKey, command)));
    EXPECT_FALSE(host->visible);
    EXPECT_FALSE(activation.companionIsOpen());
    EXPECT_EQ(quits, 1);
}

TEST_F(CompanionWindowTest, ARequestIsTakenOnceAndTheSectionSurvivesClosing) {
    auto window = makeWindow();
    CompanionView& view = window->view();
    EXPECT_EQ(view.selection(), Section::general);

    // presentClipboard sets a request on the navigation, and the view consumes it, setting it back
    // to nullopt.
    window->presentClipboard();
    EXPECT_EQ(view.selection(), Section::clipboard);
    EXPECT_EQ(window->navigation().section(), std::nullopt) << "the request was consumed";

    view.pick(3);
    EXPECT_EQ(view.selection(), Section::about);
    window->close();
    window->show();
    EXPECT_EQ(view.selection(), Section::about) << "showing again keeps the section";

    window->presentClipboard();
    EXPECT_EQ(view.selection(), Section::clipboard) << "the same request again is a new one";
    // presentFileFolders leads to the privacy section.
    window->presentFileFolders();
    EXPECT_EQ(view.selection(), Section::privacy);
}

TEST_F(CompanionWindowTest, ARequestMadeBeforeTheViewExistsIsHonouredWhenItDoes) {
    // A request set before the view is built is read by the view's constructor and then cleared.
    CompanionNavigation navigation;
    navigation.setSection(Section::clipboard);
    CompanionView view(services(), callbacks(), &navigation);
    EXPECT_EQ(view.selection(), Section::clipboard);
    EXPECT_EQ(navigation.section(), std::nullopt);

    QSignalSpy changes(&navigation, &CompanionNavigation::sectionChanged);
    navigation.setSection(std::nullopt);
    EXPECT_EQ(changes.count(), 0) << "none over none says nothing";
}

TEST_F(CompanionWindowTest, TheSwitcherOffersFourSectionsAndAPickResetsTheScrollWithAFreshPage) {
    auto window = makeWindow();
    CompanionView& view = window->view();
    // Behavior is left out of the four labels, so segment 3 is About.
    EXPECT_EQ(CompanionView::switcherLabels(), (QStringList{"General", "Privacy", "Clipboard", "About"}));
    EXPECT_EQ(view.switcherIndex(), 0);

    view.pick(3);
    QObject* about = view.page();
    ASSERT_NE(qobject_cast<AboutSettingsPage*>(about), nullptr);
    const int key = view.pageKey();
    view.setScrolled(true);
    EXPECT_EQ(view.fadeTopOpacity(), 0) << "the top fades while scrolled";

    QSignalSpy scrolled(&view, &CompanionView::isScrolledChanged);
    // Picking another segment resets scrolled with exactly one change signal and raises pageKey,
    // so the page is rebuilt.
    view.pick(1);
    EXPECT_FALSE(view.isScrolled());
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(view.fadeTopOpacity(), 1);
    EXPECT_GT(view.pageKey(), key);
    EXPECT_EQ(view.pageKind(), CompanionView::Page::Privacy);
    EXPECT_NE(qobject_cast<PrivacySettingsPage*>(view.page()), nullptr);

    view.pick(3);
    EXPECT_NE(view.page(), about) << "every showing builds its page anew";
    view.pick(7);
    view.pick(-1);
    EXPECT_EQ(view.selection(), Section::about) << "out-of-range segments change nothing";

    // Nothing leads to Behavior, but its page exists; the switcher then lights nothing.
    view.select(Section::behavior);
    EXPECT_EQ(view.switcherIndex(), -1);
    EXPECT_NE(qobject_cast<BehaviorSettingsPage*>(view.page()), nullptr);
}

TEST_F(CompanionWindowTest, PreferenceWatchersFireOnChangesOnly) {
    auto window = makeWindow();
    EXPECT_TRUE(fired.empty()) << "nothing fires when the view appears";
    preferences.setPrefetchMenus(true);  // unchanged
    preferences.setPrefetchMenus(false);
    preferences.setLearnFromUsage(false);
    preferences.setHideMenuData(false);
    preferences.setShowResultShortcuts(false);  // not watched
    // Only the three watched preferences that really changed fire, once each.
    EXPECT_EQ(fired, (std::map<std::string, int>{{"prefetchChanged", 1}, {"learningChanged", 1},
                                                 {"menuReadingChanged", 1}}));
}

TEST_F(CompanionWindowTest, TheDividerSitsUnderTheSwitcherAndAboutCentresInThePageArea) {
    // 64 in all, with the 36-tall switcher track between 16 above and 12 below.
    EXPECT_EQ(CompanionLayout::dividerY(), 16 + 36 + 12);
    // The About minimum is the page height less 60, and it falls to 0 rather than going negative:
    // 400 gives 340, and 40 gives 0.
    EXPECT_EQ(CompanionView::aboutMinimumHeight(400), 340);
    EXPECT_EQ(CompanionView::aboutMinimumHeight(40), 0);
}
