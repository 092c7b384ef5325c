// Key presses from Qt become Mac key codes and Carbon masks: Ctrl is Command, Super is Control.
#include "Kivo/Keys/KeyEvent.h"
#include "Platform/KeyCodes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

using namespace kivo;
using namespace kivo::keycodes;

// Each case gives the expected Mac key code (nullopt where the key has none), the Carbon modifier
// mask, the text after translation and whether the key is a modifier on its own.
TEST(KeyEvent, TranslatesQtKeysAndModifiers) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<int> keyCode;
        int carbon;
        std::string translatedText;
        bool modifierOnly;
    };
    // Under Ctrl the text Qt reports is replaced by the key's letter, as a capital when Shift is
    // held. The Keypad modifier picks the keypad code, so Key_1 gives 83 instead of 18. Key_Exclam
    // gives 18, the same as the 1 key, because the code names the physical key. AltGr has no Mac
    // code but still counts as modifier-only.
    const Case cases[] = {
        {"return", Qt::Key_Return, {}, "\r", 36, 0, "\r", false},
        {"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 76, 0, "\r", false},
        {"downArrow", Qt::Key_Down, {}, "", 125, 0, "", false},
        {"pageUp", Qt::Key_PageUp, {}, "", 116, 0, "", false},
        {"escape", Qt::Key_Escape, {}, "\x1b", 53, 0, "\x1b", false},
        {"shiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "", 48, shiftKey, "", false},
        {"letter", Qt::Key_N, {}, "n", 45, 0, "n", false},
        {"ctrlIsCommandAndTypesTheLetter", Qt::Key_C, Qt::ControlModifier, "\x03", 8, cmdKey, "c", false},
        {"ctrlShiftTypesTheCapital", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03", 8,
         cmdKey | shiftKey, "C", false},
        {"superIsControl", Qt::Key_N, Qt::MetaModifier, "n", 45, controlKey, "n", false},
        {"altIsOption", Qt::Key_Space, Qt::AltModifier, " ", 49, optionKey, " ", false},
        {"digit", Qt::Key_1, Qt::ControlModifier, "1", 18, cmdKey, "1", false},
        {"keypadDigit", Qt::Key_1, Qt::KeypadModifier, "1", 83, 0, "1", false},
        {"shiftedDigit", Qt::Key_Exclam, Qt::ShiftModifier, "!", 18, shiftKey, "!", false},
        {"functionKey", Qt::Key_F5, {}, "", 96, 0, "", false},
        {"keyWithoutAMacCode", Qt::Key_Launch0, {}, "", std::nullopt, 0, "", false},
        {"shiftAlone", Qt::Key_Shift, Qt::ShiftModifier, "", 56, shiftKey, "", true},
        {"ctrlAlone", Qt::Key_Control, Qt::ControlModifier, "", 55, cmdKey, "", true},
        {"superAlone", Qt::Key_Super_L, Qt::MetaModifier, "", 59, controlKey, "", true},
        {"capsLock", Qt::Key_CapsLock, {}, "", 57, 0, "", true},
        {"altGr", Qt::Key_AltGr, {}, "", std::nullopt, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the auto-repeat flag, false in every case.
        const KeyEvent event = KeyEvent::fromQt(c.key, c.modifiers, c.text, false);
        EXPECT_EQ(event.keyCode, c.keyCode);
        EXPECT_EQ(event.modifiers, c.carbon);
        EXPECT_EQ(event.text, c.translatedText);
        EXPECT_EQ(event.isModifierOnly, c.modifierOnly);
    }
}

TEST(KeyEvent, TheKeysymNamesKeysQtDoesNotAndTheRepeatFlagStays) {
    // Without Num Lock the keypad's 2 is an arrow, whatever its position says.
    const QKeyEvent keypadDown(QEvent::KeyPress, Qt::Key_Down, Qt::KeypadModifier, 88, XKB_KEY_KP_Down, 0, QString(),
                               true);
    // The event carries scan code 88, the keysym and the auto-repeat flag true. The keysym makes
    // this the down arrow 125 even with the Keypad modifier set, and the repeat flag is carried
    // into isAutoRepeat.
    const KeyEvent down = KeyEvent::fromQt(keypadDown);
    EXPECT_EQ(down.keyCode, 125);
    EXPECT_TRUE(down.isAutoRepeat);

    const QKeyEvent mute(QEvent::KeyPress, Qt::Key_VolumeMute, Qt::NoModifier, 121, XKB_KEY_XF86AudioMute, 0);
    // Here the mute keysym gives Mac code 74.
    EXPECT_EQ(KeyEvent::fromQt(mute).keyCode, 74);
    EXPECT_FALSE(KeyEvent::fromQt(mute).isAutoRepeat);

    // The same Qt key with no scan code and no keysym yields no code, so the code for this key
    // comes only from the keysym.
    const QKeyEvent offscreen(QEvent::KeyPress, Qt::Key_VolumeMute, Qt::NoModifier);
    EXPECT_EQ(KeyEvent::fromQt(offscreen).keyCode, std::nullopt);
}
