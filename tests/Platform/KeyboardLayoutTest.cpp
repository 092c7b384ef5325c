/*
 * Checks how keyboard layouts name a Mac key code for display. Fixed names and symbols for named
 * and function keys win over the layout. Otherwise the layout's character is upper-cased, and a
 * code with no character becomes "Key N". MemoryKeyboardLayout takes its characters from a map,
 * while XkbKeyboardLayout::fromNames builds a keymap from layout names and may return nullptr.
 */
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

struct NameRow {
    const char* name;
    int keyCode;
    const char* expected;
};

} // namespace

// Every code from 0 to 127 has the text "x" in the layout, so any row that does not come out as
// "X" proves the fixed name took precedence. Code 9, which has no fixed name, shows the layout's
// "x" upper-cased.
TEST(KeyboardLayout, NamedKeysAndFunctionKeysComeBeforeTheLayout) {
    // A layout that would name every one of these keys otherwise.
    std::map<int, std::string> everything;
    for (int code = 0; code < 128; ++code) everything[code] = "x";
    const MemoryKeyboardLayout layout(everything);
    const NameRow rows[] = {
        {"Space", 49, "Space"},       {"Return", 36, "↩"},       {"Tab", 48, "⇥"},
        {"Delete", 51, "⌫"},          {"ForwardDelete", 117, "⌦"}, {"KeypadEnter", 76, "⌤"},
        {"PageUp", 116, "⇞"},         {"PageDown", 121, "⇟"},    {"Home", 115, "↖"},
        {"End", 119, "↘"},            {"Left", 123, "←"},        {"Right", 124, "→"},
        {"Up", 126, "↑"},             {"Down", 125, "↓"},        {"F1", 122, "F1"},
        {"F2", 120, "F2"},            {"F3", 99, "F3"},          {"F4", 118, "F4"},
        {"F5", 96, "F5"},             {"F9", 101, "F9"},         {"F10", 109, "F10"},
        {"F11", 103, "F11"},          {"F13", 105, "F13"},       {"F15", 113, "F15"},
        {"F16", 106, "F16"},          {"F17", 64, "F17"},        {"F18", 79, "F18"},
        {"F19", 80, "F19"},           {"F20", 90, "F20"},        {"LayoutKey", 9, "X"},
    };
    for (const auto& row : rows) EXPECT_EQ(layout.keyName(row.keyCode), row.expected) << row.name;
}

// Upper-casing can change the length, so "ß" becomes the two letters "SS". An empty string counts
// as no character, the same as a code absent from the map.
TEST(KeyboardLayout, TheLayoutsCharacterIsUpperCasedAndMissingOnesAreKeyN) {
    const MemoryKeyboardLayout layout({{9, "v"}, {41, "ö"}, {27, "ß"}, {30, ""}});
    const NameRow rows[] = {
        {"Letter", 9, "V"},
        {"Umlaut", 41, "Ö"},
        {"SharpS", 27, "SS"},
        {"EmptyText", 30, "Key 30"},
        {"NotInLayout", 0, "Key 0"},
        {"NoKey", 127, "Key 127"},
    };
    for (const auto& row : rows) EXPECT_EQ(layout.keyName(row.keyCode), row.expected) << row.name;
}

// ASSERT stops the test if the us keymap could not be built. Codes 53 and 114 have keysyms but no
// printable character, so they fall back to "Key N" like the unused code 10.
TEST(XkbKeyboardLayout, NamesKeysOfAUsKeymap) {
    const auto layout = XkbKeyboardLayout::fromNames("us");
    ASSERT_NE(layout, nullptr);
    const NameRow rows[] = {
        {"V", 9, "V"},
        {"A", 0, "A"},
        {"Digit1", 18, "1"},
        {"Grave", 50, "`"},
        {"Minus", 27, "-"},
        {"Slash", 44, "/"},
        {"Keypad0", 82, "0"},
        {"KeypadMultiply", 67, "*"},
        {"Space", 49, "Space"},
        {"F5", 96, "F5"},
        {"EscapeHasNoPrintableCharacter", 53, "Key 53"},
        {"InsertHasNoCharacter", 114, "Key 114"},
        {"NoSuchKey", 10, "Key 10"},
    };
    for (const auto& row : rows) EXPECT_EQ(layout->keyName(row.keyCode), row.expected) << row.name;
}

// Each layout is built fresh by name. The expected names show German codes 6 and 16 named Z and Y,
// French code 18 named by its unshifted "&", and Russian code 9, which has no Latin letter, giving
// "Key 9". refresh() is expected to report false for these name-built layouts.
TEST(XkbKeyboardLayout, OtherLayoutsNameTheKeyThatTypesTheUsCharacter) {
    struct Row {
        const char* name;
        const char* layout;
        int keyCode;
        const char* expected;
    };
    const Row rows[] = {
        {"GermanZ", "de", 6, "Z"},
        {"GermanY", "de", 16, "Y"},
        // On French keyboards the digits are shifted: the key shows its unshifted character.
        {"FrenchDigit1", "fr", 18, "&"},
        {"FrenchQ", "fr", 12, "Q"},
        {"RussianHasNoLatinV", "ru", 9, "Key 9"},
    };
    for (const auto& row : rows) {
        const auto layout = XkbKeyboardLayout::fromNames(row.layout);
        ASSERT_NE(layout, nullptr) << row.name;
        EXPECT_EQ(layout->keyName(row.keyCode), row.expected) << row.name;
        EXPECT_FALSE(layout->refresh()) << row.name;
    }
}
