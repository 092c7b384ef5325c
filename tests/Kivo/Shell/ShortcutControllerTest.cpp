/*
 * Exercises ShortcutController and HotKeys over an in-memory hot-key center, keyboard layout and
 * user defaults. The Shortcuts fixture wires a launcher controller and a clipboard controller to
 * one HotKeys and one KivoPreferences, as the shell does. launch() restores both; tests then
 * record keys through keyDown and check labels, detail texts, errors, stored preferences and which
 * combinations center.trigger still reaches. While recording, the current hot key is withdrawn; a
 * refused, duplicate or taken combination leaves the stored shortcut in force, and Escape cancels.
 * The HotKeysTest cases check that unregistering twice, or from inside an action, leaves other hot
 * keys working.
 */
#include "Kivo/Shell/HotKeys.h"
#include "Kivo/Shell/ShortcutController.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kivo {
namespace {

// Modifier bits as passed to LauncherShortcut and the center. The labels map command to Ctrl,
// control to Super and option to Alt.
constexpr int command = 0x100;
constexpr int shift = 0x200;
constexpr int option = 0x800;
constexpr int control = 0x1000;

// Key codes for the layout and the center. Only a, b and v have characters in the layout below, so
// other codes are labelled by name or as "Key N".
constexpr int keyA = 0;
constexpr int keyB = 11;
constexpr int keyV = 9;
constexpr int space = 49;
constexpr int returnKey = 36;
constexpr int escape = 53;
constexpr int f5 = 96;
constexpr int leftCommand = 55;

// Dereferences make's result unchecked, so callers pass only combinations that make accepts.
LauncherShortcut shortcut(int keyCode, int modifiers) { return *LauncherShortcut::make(keyCode, modifiers); }

// Both controllers over one hot-key center and one set of preferences, as the shell builds them.
struct Shortcuts {
    Shortcuts() {
        // Each action only counts its runs; the argument it receives is ignored.
        launcher.action = [this](auto) { ++launcherRuns; };
        clipboard.action = [this](auto) { ++clipboardRuns; };
    }

    // Both controllers registered as the shell does at launch.
    void launch() {
        // The launcher is restored first, so it takes the first hot-key id.
        launcher.restore();
        clipboard.restore();
    }

    // A key typed into the settings window.
    bool type(ShortcutController& controller, int keyCode, int modifiers) {
        // Per the tests below, the flags mean: not a modifier key, not an auto-repeat, and typed
        // in the settings window.
        return controller.keyDown(keyCode, modifiers, false, false, true);
    }

    // Member order is build order: defaults before preferences, center before hotKeys, and layout
    // and hotKeys before both controllers.
    MemoryUserDefaults defaults;
    KivoPreferences preferences{defaults, {}};
    MemoryHotKeyCenter center;
    HotKeys hotKeys{center};
    // Only these three codes translate; the tests rely on code 50 and the named keys having no
    // entry here.
    MemoryKeyboardLayout layout{{{keyA, "a"}, {keyB, "b"}, {keyV, "v"}}};
    // Both controllers share hotKeys and preferences, which lets each one refuse the combination
    // the other holds.
    ShortcutController launcher{preferences, ShortcutController::KeyPath::launcherShortcut, hotKeys, layout};
    ShortcutController clipboard{preferences, ShortcutController::KeyPath::clipboardShortcut, hotKeys, layout};
    int launcherRuns = 0;
    int clipboardRuns = 0;
};

// Mixes the fixture into a gtest Test so test bodies use its members directly.
class ShortcutControllerTest : public ::testing::Test, public Shortcuts {};

TEST_F(ShortcutControllerTest, LabelsSpellTheCombinationWithThisDesktopsKeyNames) {
    const struct {
        const char* name;
        int keyCode;
        int modifiers;
        // The label expected for this keyCode and modifiers.
        std::string label;
    } rows[] = {
        {"CommandIsCtrl", space, command, "Ctrl+Space"},
        {"CommandShiftV", keyV, command | shift, "Ctrl+Shift+V"},
        {"ControlIsSuper", keyV, control | shift, "Super+Shift+V"},
        {"OptionIsAlt", keyA, option, "Alt+A"},
        {"ReturnGlyphIsNamed", returnKey, control | option, "Super+Alt+Return"},
        {"CommandF5", f5, command, "Ctrl+F5"},
        {"AllFourModifiers", keyA, command | shift | option | control, "Super+Ctrl+Alt+Shift+A"},
        {"KeyTheLayoutCannotTranslate", 50, option, "Alt+Key 50"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // label is static and takes the layout explicitly. For example, keyV with control|shift
        // gives "Super+Shift+V". With all four modifiers, the order is Super, Ctrl, Alt, Shift.
        EXPECT_EQ(ShortcutController::label(shortcut(row.keyCode, row.modifiers), layout), row.label);
    }
}

TEST_F(ShortcutControllerTest, DetailGivesTheTextOfTheFirstRuleThatApplies) {
    const struct {
        const char* name;
        std::function<void(Shortcuts&)> act;
        // Selects whether the row reads the clipboard controller's detail or the launcher's.
        bool clipboardController;
        std::string detail;
    } rows[] = {
        {"LauncherOnCommandSpace", [](auto& t) { t.launch(); }, false,
         "Ctrl+Space often switches the input method. Change that shortcut in your desktop’s keyboard settings "
         "if needed."},
        {"LauncherOnAnotherShortcut",
         [](auto& t) {
             t.launch();
             t.launcher.beginRecording();
             // A valid combination is recorded, so the Ctrl+Space warning no longer applies and
             // the plain prompt shows.
             t.type(t.launcher, keyB, command);
         },
         false, "Choose a shortcut to open Kivo."},
        {"ClipboardIdle", [](auto& t) { t.launch(); }, true,
         "Open clipboard history to search and paste. This shortcut replaces the same shortcut in other apps."},
        {"Recording",
         [](auto& t) {
             t.launch();
             t.launcher.beginRecording();
         },
         false,
         "Press a shortcut with Ctrl, Alt, or Super, and Shift if you like. Escape cancels.\n"
         "Nothing happening? Another app or the desktop may be using this shortcut. Try another combination."},
        {"RefusedKey",
         [](auto& t) {
             t.launch();
             t.clipboard.beginRecording();
             // Shift alone is refused and recording continues, so this text replaces the recording
             // prompt.
             t.type(t.clipboard, keyA, shift);
         },
         true, "Include Ctrl, Alt, or Super in your shortcut."},
        {"OtherControllersCombination",
         [](auto& t) {
             t.launch();
             t.clipboard.beginRecording();
             // space with command is the launcher's stored default, so the clipboard controller
             // refuses it.
             t.type(t.clipboard, space, command);
         },
         true, "The other Kivo shortcut already uses this combination."},
        {"StoredShortcutTaken",
         [](auto& t) {
             // Marked taken before launch, so the first restore already fails.
             t.center.setTaken(space, command);
             t.launch();
         },
         false, "Couldn’t register the shortcut. Choose another shortcut."},
        {"RecordedShortcutTaken",
         [](auto& t) {
             t.launch();
             t.center.setTaken(keyB, command);
             t.launcher.beginRecording();
             t.type(t.launcher, keyB, command);
         },
         false, "Couldn’t register that shortcut. Your previous shortcut is restored."},
        {"NeitherShortcutCanBeRegistered",
         [](auto& t) {
             t.launch();
             t.launcher.beginRecording();
             // Both the new and the old combination are taken after recording begins, so falling
             // back fails as well.
             t.center.setTaken(space, command);
             t.center.setTaken(keyB, command);
             t.type(t.launcher, keyB, command);
         },
         false, "Neither shortcut could be registered. Choose another shortcut."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh fixture for each row, so registrations and recording state never carry over
        // between rows.
        Shortcuts fixture;
        row.act(fixture);
        const ShortcutController& controller = row.clipboardController ? fixture.clipboard : fixture.launcher;
        EXPECT_EQ(controller.detail(), row.detail);
        // The Qt property must give the same text as the C++ accessor.
        EXPECT_EQ(controller.property("detail").toString().toStdString(), row.detail);
    }
}

TEST_F(ShortcutControllerTest, ARecordedShortcutIsRegisteredStoredAndLabelled) {
    launch();
    int changes = 0;
    launcher.onChange = [&] { ++changes; };
    launcher.beginRecording();
    // While recording, the stored shortcut is unregistered.
    EXPECT_FALSE(center.trigger(space, command));  // the old shortcut works nowhere while recording

    EXPECT_TRUE(type(launcher, keyB, command | option));

    EXPECT_FALSE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
    EXPECT_EQ(launcher.label(), "Ctrl+Alt+B");
    // One completed recording gives exactly one onChange.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(center.trigger(keyB, command | option));
    EXPECT_EQ(launcherRuns, 1);
    // The old combination no longer reaches any action.
    EXPECT_FALSE(center.trigger(space, command));
    // A second KivoPreferences over the same defaults shows the shortcut was written to storage.
    KivoPreferences reread{defaults, {}};
    EXPECT_EQ(reread.launcherShortcut(), shortcut(keyB, command | option));
}

TEST_F(ShortcutControllerTest, ARefusedKeyKeepsRecordingAndTheNextKeyIsRecorded) {
    launch();
    launcher.beginRecording();

    // Shift alone is refused: the key is still consumed, recording goes on, no hot key exists and
    // the preference is untouched.
    EXPECT_TRUE(type(launcher, keyA, shift));
    EXPECT_TRUE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), "Include Ctrl, Alt, or Super in your shortcut.");
    EXPECT_EQ(launcher.hotKey(), std::nullopt);
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());

    // Control alone is enough to be accepted.
    EXPECT_TRUE(type(launcher, keyA, control));
    EXPECT_FALSE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
    EXPECT_EQ(preferences.launcherShortcut(), shortcut(keyA, control));
}

TEST_F(ShortcutControllerTest, EscapeWithAnyModifiersCancelsAndTheOldShortcutWorksAgain) {
    // Plain Escape and Command+Escape must both cancel.
    for (const int modifiers : {0, command}) {
        SCOPED_TRACE(modifiers == 0 ? "Escape" : "CommandEscape");
        Shortcuts fixture;
        fixture.launch();
        fixture.launcher.beginRecording();
        // Produces an error so the test can check that cancelling clears it.
        fixture.type(fixture.launcher, keyA, shift);  // an error shown before cancelling

        EXPECT_TRUE(fixture.type(fixture.launcher, escape, modifiers));

        EXPECT_FALSE(fixture.launcher.isRecording());
        EXPECT_EQ(fixture.launcher.errorMessage(), std::nullopt);
        // Cancelling registers the stored shortcut again, so it runs the action.
        EXPECT_TRUE(fixture.center.trigger(space, command));
        EXPECT_EQ(fixture.launcherRuns, 1);
    }
}

TEST_F(ShortcutControllerTest, AutoRepeatsWhileRecordingAreSwallowedAndChangeNothing) {
    launch();
    launcher.beginRecording();

    // The fourth flag marks an auto-repeat. It is consumed but neither records nor reports an
    // error.
    EXPECT_TRUE(launcher.keyDown(keyB, command, false, true, true));

    EXPECT_TRUE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    EXPECT_EQ(launcher.hotKey(), std::nullopt);
}

TEST_F(ShortcutControllerTest, ModifierPressesPassUntouchedWhileRecording) {
    launch();
    launcher.beginRecording();

    // A modifier key on its own returns false, so it reaches its window, whether typed in the
    // settings window or elsewhere.
    EXPECT_FALSE(launcher.keyDown(leftCommand, command, true, false, true));
    EXPECT_FALSE(launcher.keyDown(leftCommand, command, true, false, false));  // not even in another window

    EXPECT_TRUE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
}

TEST_F(ShortcutControllerTest, AKeyTypedElsewhereEndsRecordingAndStillReachesItsWindow) {
    launch();
    launcher.beginRecording();

    // Typed outside the settings window: recording stops and the key is not consumed. Nothing is
    // stored, and the old shortcut is registered again.
    EXPECT_FALSE(launcher.keyDown(keyB, command, false, false, false));

    EXPECT_FALSE(launcher.isRecording());
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_EQ(launcherRuns, 1);
}

TEST_F(ShortcutControllerTest, KeysAreNotTouchedWhileIdle) {
    launch();
    // While idle, no key is consumed, not even Escape.
    EXPECT_FALSE(type(launcher, keyB, command));
    EXPECT_FALSE(type(launcher, escape, 0));
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    EXPECT_TRUE(launcher.hotKey().has_value());
}

TEST_F(ShortcutControllerTest, TheOtherControllersCombinationIsRefusedAndBothOldShortcutsKeepWorking) {
    launch();
    launcher.beginRecording();

    // control|shift with V is the clipboard's stored shortcut, so the launcher refuses it.
    EXPECT_TRUE(type(launcher, keyV, control | shift));

    // Unlike a key without a modifier, this refusal ends recording.
    EXPECT_FALSE(launcher.isRecording());
    EXPECT_EQ(launcher.errorMessage(), "The other Kivo shortcut already uses this combination.");
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    EXPECT_TRUE(center.trigger(space, command));
    // The clipboard's hot key stays registered, and the launcher's old one is back.
    EXPECT_TRUE(center.trigger(keyV, control | shift));
    EXPECT_EQ(launcherRuns, 1);
    EXPECT_EQ(clipboardRuns, 1);
}

TEST_F(ShortcutControllerTest, ACombinationTakenElsewhereKeepsThePreviousShortcutWorking) {
    launch();
    center.setTaken(keyB, command);
    launcher.beginRecording();

    // The result is not checked; only the state after the failed registration matters here.
    type(launcher, keyB, command);

    EXPECT_EQ(launcher.errorMessage(), "Couldn’t register that shortcut. Your previous shortcut is restored.");
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    // The label shows the previous shortcut again, not the one that failed.
    EXPECT_EQ(launcher.label(), "Ctrl+Space");
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_EQ(launcherRuns, 1);
}

TEST_F(ShortcutControllerTest, WhenNeitherCanBeRegisteredNoHotKeyIsLeft) {
    launch();
    launcher.beginRecording();
    center.setTaken(space, command);
    center.setTaken(keyB, command);

    type(launcher, keyB, command);

    EXPECT_EQ(launcher.hotKey(), std::nullopt);
    EXPECT_EQ(preferences.launcherShortcut(), LauncherShortcut::launcherDefault());
    // Neither combination is left registered with the center.
    EXPECT_EQ(center.idFor(space, command), std::nullopt);
}

TEST_F(ShortcutControllerTest, RecordingTheSameCombinationAgainSucceedsAndClearsTheError) {
    // Taken at launch so an error is showing. The false below frees it again before recording.
    center.setTaken(space, command);
    launch();
    center.setTaken(space, command, false);
    launcher.beginRecording();

    // Recording the same stored combination registers it and clears the launch error.
    type(launcher, space, command);

    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_EQ(launcherRuns, 1);
}

TEST_F(ShortcutControllerTest, AFailedRestoreStillLabelsTheStoredShortcut) {
    center.setTaken(keyV, control | shift);
    launch();

    EXPECT_EQ(clipboard.hotKey(), std::nullopt);
    EXPECT_EQ(clipboard.errorMessage(), "Couldn’t register the shortcut. Choose another shortcut.");
    // With registration failed, the label still names the stored combination.
    EXPECT_EQ(clipboard.label(), "Super+Shift+V");

    // The terminal hears which combination failed and where to choose another.
    EXPECT_EQ(launcher.registrationNotice(), std::nullopt) << "the launcher's shortcut works";
    const auto notice = clipboard.registrationNotice();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->find("Super+Shift+V"), std::string::npos) << *notice;
    EXPECT_NE(notice->find("clipboard history"), std::string::npos) << *notice;
    EXPECT_NE(notice->find("General page of Kivo's settings"), std::string::npos) << *notice;
    // The notice must fit on one terminal line.
    EXPECT_EQ(notice->find('\n'), std::string::npos) << "one line";

    // Once the combination is free and restored, the notice and the error are gone.
    center.setTaken(keyV, control | shift, false);
    // Retried once the combination is free; success clears the notice.
    clipboard.restore();
    EXPECT_EQ(clipboard.registrationNotice(), std::nullopt);
}

TEST_F(ShortcutControllerTest, RestoreWithdrawsTheEarlierHotKeyFirst) {
    launcher.restore();
    const auto first = launcher.hotKey();
    ASSERT_TRUE(first.has_value());
    // Changes the stored shortcut directly so restore must swap registrations.
    preferences.setLauncherShortcut(shortcut(keyB, command));

    launcher.restore();

    EXPECT_FALSE(center.isRegistered(*first));
    EXPECT_FALSE(center.trigger(space, command));
    EXPECT_TRUE(center.trigger(keyB, command));
    EXPECT_EQ(launcherRuns, 1);
    // Only the new combination is registered with the center.
    EXPECT_EQ(center.registrations().size(), 1u);

    // Restoring an unchanged shortcut must not trip over its own registration.
    launcher.restore();
    EXPECT_EQ(launcher.errorMessage(), std::nullopt);
    EXPECT_TRUE(center.trigger(keyB, command));
    EXPECT_EQ(launcherRuns, 2);
}

// The launcher takes id 1. The clipboard's failed attempt uses id 2, so its later success gets 3.
TEST_F(ShortcutControllerTest, IdsCountFromOneAndAFailedAttemptUsesOneUp) {
    launcher.restore();
    center.setTaken(keyV, control | shift);
    clipboard.restore();
    center.setTaken(keyV, control | shift, false);
    clipboard.restore();

    EXPECT_EQ(launcher.hotKey(), 1u);
    EXPECT_EQ(clipboard.hotKey(), 3u);
    // Only live registrations are listed; the failed id 2 does not appear.
    const std::vector<MemoryHotKeyCenter::Registration> expected{
        {0x4B49564F, 1, space, command},
        {0x4B49564F, 3, keyV, control | shift},
    };
    EXPECT_EQ(center.registrations(), expected);
}

TEST_F(ShortcutControllerTest, AHeldCombinationRunsTheActionOncePerPress) {
    launch();
    const std::uint32_t id = *launcher.hotKey();

    // A second press without a release does not run the action again.
    center.press(id);
    center.press(id);
    EXPECT_EQ(launcherRuns, 1);
    center.release(id);
    // After a release, the next press counts again.
    center.press(id);
    EXPECT_EQ(launcherRuns, 2);
    EXPECT_EQ(clipboardRuns, 0);
}

TEST_F(ShortcutControllerTest, PressesOfUnknownIdsRunNothing) {
    launch();

    // 0 lies below the first id, and 99 was never issued.
    for (const std::uint32_t id : {0u, 99u}) {
        center.press(id);
        center.release(id);
    }

    EXPECT_EQ(launcherRuns, 0);
    EXPECT_EQ(clipboardRuns, 0);
    EXPECT_TRUE(center.trigger(space, command));
    EXPECT_EQ(launcherRuns, 1);
}

TEST_F(ShortcutControllerTest, AHotKeyKeepsTheActionItWasMadeWith) {
    launcher.restore();
    // Replaced after registration. The hot key keeps the first action, so runs become 1, not 11.
    launcher.action = [this](auto) { launcherRuns += 10; };

    center.trigger(space, command);

    EXPECT_EQ(launcherRuns, 1);
}

TEST_F(ShortcutControllerTest, RefreshingTheLabelFollowsTheKeyboardLayout) {
    launch();
    int changes = 0;
    clipboard.onChange = [&] { ++changes; };
    QSignalSpy labels(&clipboard, &ShortcutController::labelChanged);

    // V now types ü in the layout, and the label shows it upper-cased.
    layout.setCharacters({{keyV, "ü"}});
    clipboard.refreshLabel();

    EXPECT_EQ(clipboard.label(), "Super+Shift+Ü");
    EXPECT_EQ(clipboard.property("label").toString(), QString("Super+Shift+Ü"));
    // One refresh that changes the label gives one onChange and one labelChanged.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(labels.count(), 1);
}

TEST_F(ShortcutControllerTest, RecordingStateIsPublishedToTheSettingsWindow) {
    launch();
    QSignalSpy recording(&launcher, &ShortcutController::isRecordingChanged);
    QSignalSpy details(&launcher, &ShortcutController::detailChanged);
    QSignalSpy labels(&launcher, &ShortcutController::labelChanged);

    launcher.beginRecording();
    // A second begin while recording emits nothing, so the counts below come from one begin and
    // one stop.
    launcher.beginRecording();
    EXPECT_TRUE(launcher.property("isRecording").toBool());
    launcher.stopRecording();

    EXPECT_EQ(recording.count(), 2);
    EXPECT_EQ(details.count(), 2);
    EXPECT_EQ(labels.count(), 0);
    // Stopping alone registers nothing.
    EXPECT_EQ(launcher.hotKey(), std::nullopt);
    EXPECT_FALSE(center.trigger(space, command));
}

TEST(HotKeysTest, UnregisteringTwiceIsHarmless) {
    MemoryHotKeyCenter center;
    HotKeys hotKeys(center);
    int firstRuns = 0;
    int secondRuns = 0;
    // Two hot keys, so the test can show the second one survives unregistering the first.
    const auto first = hotKeys.registerHotKey(keyA, command, [&](auto) { ++firstRuns; });
    const auto second = hotKeys.registerHotKey(keyB, command, [&](auto) { ++secondRuns; });
    ASSERT_TRUE(first && second);

    hotKeys.unregisterHotKey(*first);
    // A second unregister of the same id must have no effect.
    hotKeys.unregisterHotKey(*first);

    EXPECT_FALSE(hotKeys.isRegistered(*first));
    EXPECT_FALSE(center.trigger(keyA, command));
    // Pressing the withdrawn id runs nothing.
    center.press(*first);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_TRUE(center.trigger(keyB, command));
    EXPECT_EQ(secondRuns, 1);
}

TEST(HotKeysTest, AnActionMayUnregisterItsOwnHotKey) {
    MemoryHotKeyCenter center;
    HotKeys hotKeys(center);
    int runs = 0;
    std::optional<std::uint32_t> id;
    id = hotKeys.registerHotKey(keyA, command, [&](auto) {
        ++runs;
        // Unregisters its own id while it is running.
        hotKeys.unregisterHotKey(*id);
    });

    EXPECT_TRUE(center.trigger(keyA, command));
    // The second trigger finds nothing registered, so the action ran only once.
    EXPECT_FALSE(center.trigger(keyA, command));
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace kivo
