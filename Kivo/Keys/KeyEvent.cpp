#include "Kivo/Keys/KeyEvent.h"

#include "Platform/KeyCodes.h"

#include <QKeyEvent>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kivo {

namespace {

constexpr auto namedKeys = std::to_array<std::pair<int, std::uint32_t>>({
    {Qt::Key_Escape, XKB_KEY_Escape},       {Qt::Key_Tab, XKB_KEY_Tab},
    {Qt::Key_Backtab, XKB_KEY_ISO_Left_Tab}, {Qt::Key_Backspace, XKB_KEY_BackSpace},
    {Qt::Key_Return, XKB_KEY_Return},       {Qt::Key_Enter, XKB_KEY_KP_Enter},
    {Qt::Key_Insert, XKB_KEY_Insert},       {Qt::Key_Delete, XKB_KEY_Delete},
    {Qt::Key_Home, XKB_KEY_Home},           {Qt::Key_End, XKB_KEY_End},
    {Qt::Key_Left, XKB_KEY_Left},           {Qt::Key_Up, XKB_KEY_Up},
    {Qt::Key_Right, XKB_KEY_Right},         {Qt::Key_Down, XKB_KEY_Down},
    {Qt::Key_PageUp, XKB_KEY_Page_Up},      {Qt::Key_PageDown, XKB_KEY_Page_Down},
    {Qt::Key_Help, XKB_KEY_Help},           {Qt::Key_Clear, XKB_KEY_Clear},
    {Qt::Key_Shift, XKB_KEY_Shift_L},       {Qt::Key_Control, XKB_KEY_Control_L},
    {Qt::Key_Meta, XKB_KEY_Meta_L},         {Qt::Key_Alt, XKB_KEY_Alt_L},
    {Qt::Key_CapsLock, XKB_KEY_Caps_Lock},  {Qt::Key_Super_L, XKB_KEY_Super_L},
    {Qt::Key_Super_R, XKB_KEY_Super_R},
});

constexpr auto modifierKeys = std::to_array<int>({
    Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_CapsLock, Qt::Key_NumLock,
    Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L, Qt::Key_Hyper_R,
});

// Command, Shift, Option, Control, Caps Lock and Fn: the keys a Mac reports as flag changes.
constexpr int firstModifierCode = 54;
constexpr int lastModifierCode = 63;

std::optional<std::uint32_t> keysymOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return XKB_KEY_KP_0 + static_cast<std::uint32_t>(key - Qt::Key_0);
    // Qt names the printable Latin-1 keys by their upper-case character, which is also their keysym.
    if ((key >= 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xFF)) return static_cast<std::uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20) return XKB_KEY_F1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
    for (const auto& [qtKey, keysym] : namedKeys)
        if (qtKey == key) return keysym;
    return std::nullopt;
}

// Qt has already resolved which X11 modifier is Super or Alt on this display; the shared
// translator then decides what each one stands for on a Mac.
int carbonModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint16_t state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) state |= keycodes::shiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) state |= keycodes::controlMask;
    if (modifiers.testFlag(Qt::AltModifier)) state |= keycodes::mod1Mask;
    if (modifiers.testFlag(Qt::MetaModifier)) state |= keycodes::mod4Mask;
    return keycodes::carbonModifiers(state);
}

// Ctrl turns letters into control characters, but it stands for Command, which on a Mac
// leaves the typed character alone: Command-C types "c".
QString commandText(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const bool controlCharacter = text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7F);
    if (!modifiers.testFlag(Qt::ControlModifier) || !controlCharacter || key < 0x21 || key > 0x7E) return text;
    const QChar character(static_cast<char16_t>(key));
    return modifiers.testFlag(Qt::ShiftModifier) ? QString(character) : QString(character.toLower());
}

} // namespace

KeyEvent KeyEvent::fromQt(const QKeyEvent& event) {
    return fromQt(event.key(), event.modifiers(), event.text(), event.isAutoRepeat(), event.nativeVirtualKey());
}

KeyEvent KeyEvent::fromQt(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool isAutoRepeat,
                          quint32 nativeKeysym) {
    KeyEvent result;
    // Qt's key says what the key means: the keypad's arrows without Num Lock are arrows, where
    // their keysyms would name the digit keys at their position. The keysym covers the keys Qt
    // names no other way.
    std::optional<std::uint32_t> keysym = keysymOf(key, modifiers);
    if (!keysym && nativeKeysym != 0) keysym = nativeKeysym;
    if (keysym) result.keyCode = keycodes::macKeyCode(*keysym);
    result.modifiers = carbonModifiers(modifiers);
    result.text = commandText(key, modifiers, text).toStdString();
    result.isAutoRepeat = isAutoRepeat;
    result.isModifierOnly =
        std::find(modifierKeys.begin(), modifierKeys.end(), key) != modifierKeys.end() ||
        (result.keyCode && *result.keyCode >= firstModifierCode && *result.keyCode <= lastModifierCode);
    return result;
}

} // namespace kivo
