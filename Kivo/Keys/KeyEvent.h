#pragma once
// A key press as the launcher's key handling reads it: the Mac virtual key code and Carbon
// modifier mask that every stored key uses, so Command is Ctrl, Control is Super and Option is
// Alt, whichever way Qt delivered the press.
#include <QString>
#include <Qt>
#include <optional>
#include <string>

class QKeyEvent;

namespace kivo {

struct KeyEvent {
    // Virtual key codes the launcher's keys use.
    static constexpr int returnKey = 36;
    static constexpr int tabKey = 48;
    static constexpr int spaceKey = 49;
    static constexpr int deleteKey = 51;  // Backspace
    static constexpr int escapeKey = 53;
    static constexpr int enterKey = 76;   // on the keypad
    static constexpr int pageUpKey = 116;
    static constexpr int pageDownKey = 121;
    static constexpr int downArrowKey = 125;
    static constexpr int upArrowKey = 126;
    // Rows a page key moves the focus, in every list of the panels.
    static constexpr int pageStep = 8;

    // Absent for keys a Mac keyboard does not have.
    std::optional<int> keyCode;
    // Only the Command, Shift, Option and Control bits; locks never count.
    int modifiers = 0;
    // The characters the press types, UTF-8.
    std::string text;
    bool isAutoRepeat = false;
    // A press of a modifier or lock key alone, which a Mac never reports as a key press.
    bool isModifierOnly = false;

    bool is(int code) const { return keyCode == code; }
    bool isReturn() const { return is(returnKey) || is(enterKey); }
    // Of Command, Shift, Option and Control, exactly the ones in `mask` are held.
    bool hasExactly(int mask) const { return modifiers == mask; }

    static KeyEvent fromQt(const QKeyEvent& event);
    // Also for presses that arrive without the native key, such as those a QML item hands over.
    // `nativeKeysym` is the X11 keysym when known, else 0.
    static KeyEvent fromQt(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool isAutoRepeat,
                           quint32 nativeKeysym = 0);

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

} // namespace kivo
