/*
 * Checks the keycodes translation between Mac virtual key codes and xkb keysyms, and between
 * Carbon modifier flags and X11 modifier masks. Key rows are checked in both directions where the
 * pairing is one to one. Shifted and keypad-navigation keysyms are checked only toward the key
 * code, because keycodes::keysym gives one keysym per code. Codes outside 0 to 127, unused codes
 * and keysyms with no US key must give std::nullopt. Lock and group bits must be dropped when
 * modifiers are translated.
 */
#include "Platform/KeyCodes.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

using namespace kivo;

namespace {

// One expected pairing; the name is printed only with a failing expectation, so the row can be
// found.
struct KeyRow {
    const char* name;
    int macKeyCode;
    std::uint32_t keysym;
};

} // namespace

// Each row pairs a key with the keysym its position types on a US layout. Help goes to Insert,
// Command to Control_L and Control to Super_L, the same swap the modifier test expects for the
// masks.
TEST(KeyCodes, MacKeysMapToTheKeysymAtTheirUsPosition) {
    const KeyRow rows[] = {
        {"A", 0, XKB_KEY_a},
        {"S", 1, XKB_KEY_s},
        {"Z", 6, XKB_KEY_z},
        {"V", 9, XKB_KEY_v},
        {"B", 11, XKB_KEY_b},
        {"Y", 16, XKB_KEY_y},
        {"M", 46, XKB_KEY_m},
        {"Digit1", 18, XKB_KEY_1},
        {"Digit5", 23, XKB_KEY_5},
        {"Digit6", 22, XKB_KEY_6},
        {"Digit0", 29, XKB_KEY_0},
        {"Equal", 24, XKB_KEY_equal},
        {"Minus", 27, XKB_KEY_minus},
        {"RightBracket", 30, XKB_KEY_bracketright},
        {"LeftBracket", 33, XKB_KEY_bracketleft},
        {"Quote", 39, XKB_KEY_apostrophe},
        {"Semicolon", 41, XKB_KEY_semicolon},
        {"Backslash", 42, XKB_KEY_backslash},
        {"Comma", 43, XKB_KEY_comma},
        {"Slash", 44, XKB_KEY_slash},
        {"Period", 47, XKB_KEY_period},
        {"Grave", 50, XKB_KEY_grave},
        {"Space", 49, XKB_KEY_space},
        {"Return", 36, XKB_KEY_Return},
        {"Tab", 48, XKB_KEY_Tab},
        {"Delete", 51, XKB_KEY_BackSpace},
        {"ForwardDelete", 117, XKB_KEY_Delete},
        {"Escape", 53, XKB_KEY_Escape},
        {"Help", 114, XKB_KEY_Insert},
        {"Home", 115, XKB_KEY_Home},
        {"End", 119, XKB_KEY_End},
        {"PageUp", 116, XKB_KEY_Page_Up},
        {"PageDown", 121, XKB_KEY_Page_Down},
        {"LeftArrow", 123, XKB_KEY_Left},
        {"RightArrow", 124, XKB_KEY_Right},
        {"DownArrow", 125, XKB_KEY_Down},
        {"UpArrow", 126, XKB_KEY_Up},
        {"F1", 122, XKB_KEY_F1},
        {"F2", 120, XKB_KEY_F2},
        {"F5", 96, XKB_KEY_F5},
        {"F10", 109, XKB_KEY_F10},
        {"F12", 111, XKB_KEY_F12},
        {"F16", 106, XKB_KEY_F16},
        {"F17", 64, XKB_KEY_F17},
        {"F20", 90, XKB_KEY_F20},
        {"Keypad0", 82, XKB_KEY_KP_0},
        {"Keypad7", 89, XKB_KEY_KP_7},
        {"Keypad8", 91, XKB_KEY_KP_8},
        {"Keypad9", 92, XKB_KEY_KP_9},
        {"KeypadDecimal", 65, XKB_KEY_KP_Decimal},
        {"KeypadMultiply", 67, XKB_KEY_KP_Multiply},
        {"KeypadPlus", 69, XKB_KEY_KP_Add},
        {"KeypadMinus", 78, XKB_KEY_KP_Subtract},
        {"KeypadDivide", 75, XKB_KEY_KP_Divide},
        {"KeypadEnter", 76, XKB_KEY_KP_Enter},
        {"KeypadEquals", 81, XKB_KEY_KP_Equal},
        {"Command", 55, XKB_KEY_Control_L},
        {"Control", 59, XKB_KEY_Super_L},
        {"Option", 58, XKB_KEY_Alt_L},
        {"Shift", 56, XKB_KEY_Shift_L},
    };
    for (const auto& row : rows) {
        // Both directions are checked per row, so macKeyCode must give back exactly this code for
        // the keysym.
        EXPECT_EQ(keycodes::keysym(row.macKeyCode), row.keysym) << row.name;
        EXPECT_EQ(keycodes::macKeyCode(row.keysym), row.macKeyCode) << row.name;
    }
}

// Walks all 128 codes and skips those with no keysym. Each code that has one must come back from
// macKeyCode, which fails if two codes share a keysym.
TEST(KeyCodes, EveryMappedKeyMapsBackToItself) {
    int mapped = 0;
    for (int code = 0; code < 128; ++code) {
        const auto sym = keycodes::keysym(code);
        if (!sym) continue;
        ++mapped;
        EXPECT_EQ(keycodes::macKeyCode(*sym), code) << "key code " << code;
    }
    // Letters, digits, punctuation, the named keys, F1 to F20 and the keypad at least.
    EXPECT_GE(mapped, 100);
}

// Keysyms typed with Shift or with Num Lock off map only toward the key code. For example,
// XKB_KEY_V gives code 9, but keysym(9) still gives XKB_KEY_v, so these rows cannot be checked the
// other way.
TEST(KeyCodes, ShiftedAndNavigationKeysymsMapToTheirKey) {
    const KeyRow rows[] = {
        {"UpperCaseV", 9, XKB_KEY_V},
        {"UpperCaseA", 0, XKB_KEY_A},
        {"Exclam", 18, XKB_KEY_exclam},
        {"At", 19, XKB_KEY_at},
        {"Asciicircum", 22, XKB_KEY_asciicircum},
        {"ParenRight", 29, XKB_KEY_parenright},
        {"Underscore", 27, XKB_KEY_underscore},
        {"Plus", 24, XKB_KEY_plus},
        {"Bar", 42, XKB_KEY_bar},
        {"Colon", 41, XKB_KEY_colon},
        {"QuoteDbl", 39, XKB_KEY_quotedbl},
        {"Tilde", 50, XKB_KEY_asciitilde},
        {"Less", 43, XKB_KEY_less},
        {"Question", 44, XKB_KEY_question},
        {"ShiftTab", 48, XKB_KEY_ISO_Left_Tab},
        {"KeypadHomeWithoutNumLock", 89, XKB_KEY_KP_Home},
        {"KeypadInsertWithoutNumLock", 82, XKB_KEY_KP_Insert},
        {"KeypadDeleteWithoutNumLock", 65, XKB_KEY_KP_Delete},
    };
    for (const auto& row : rows) EXPECT_EQ(keycodes::macKeyCode(row.keysym), row.macKeyCode) << row.name;
}

// -1, 128 and 1000 lie outside 0 to 127, while 10 and 52 are inside but unmapped. On the keysym
// side, keysym 0, letters no US key types, F21 past the mapped F20, and Num_Lock all give
// std::nullopt.
TEST(KeyCodes, CodesAndKeysymsWithoutAUsKeyHaveNoCounterpart) {
    for (int code : {-1, 10, 52, 128, 1000}) EXPECT_EQ(keycodes::keysym(code), std::nullopt) << code;
    for (std::uint32_t sym : {0u, std::uint32_t{XKB_KEY_odiaeresis}, std::uint32_t{XKB_KEY_Cyrillic_a},
                              std::uint32_t{XKB_KEY_F21}, std::uint32_t{XKB_KEY_Num_Lock}})
        EXPECT_EQ(keycodes::macKeyCode(sym), std::nullopt) << std::hex << sym;
}

// The carbon column uses the bits the row names give: 0x100 Command, 0x200 Shift, 0x800 Option,
// 0x1000 Control. All is their sum, 0x1B00.
TEST(KeyCodes, ModifiersTranslateBothWays) {
    struct Row {
        const char* name;
        int carbon;
        std::uint16_t x11;
    };
    const Row rows[] = {
        {"None", 0, 0},
        {"CommandIsCtrl", 0x100, keycodes::controlMask},
        {"ControlIsSuper", 0x1000, keycodes::mod4Mask},
        {"OptionIsAlt", 0x800, keycodes::mod1Mask},
        {"ShiftIsShift", 0x200, keycodes::shiftMask},
        {"CommandShift", 0x300, keycodes::controlMask | keycodes::shiftMask},
        {"All", 0x1B00, keycodes::controlMask | keycodes::shiftMask | keycodes::mod1Mask | keycodes::mod4Mask},
    };
    for (const auto& row : rows) {
        // Checked both ways, so 0x300 must give controlMask|shiftMask, and that mask must give
        // back exactly 0x300.
        EXPECT_EQ(keycodes::x11Modifiers(row.carbon), row.x11) << row.name;
        EXPECT_EQ(keycodes::carbonModifiers(row.x11), row.carbon) << row.name;
    }
}

TEST(KeyCodes, LocksAndOtherBitsDoNotCarryOver) {
    // Caps Lock and Num Lock on, and the keyboard group above the modifier byte.
    const auto state = static_cast<std::uint16_t>(keycodes::lockMask | keycodes::mod2Mask | 0x2000 | keycodes::controlMask);
    // Of the four bits, only controlMask has a Carbon counterpart, so the result is Command's
    // 0x100 alone.
    EXPECT_EQ(keycodes::carbonModifiers(state), 0x100);
    // Carbon's Caps Lock bit and the right-hand modifier bits.
    EXPECT_EQ(keycodes::x11Modifiers(0x400 | 0x2000 | 0x4000 | 0x100), keycodes::controlMask);
}
