/*
 * Pins KeyNames, which reads a Mac-style shortcut written as glyphs, or as hyphenated words
 * through fromWords. It gives both a text form and a list of caps in this desktop's names: Command
 * as Ctrl, Option as Alt and Control as Super, ordered Super, Ctrl, Alt, Shift. The text spells
 * keys out, while the caps keep the glyphs for Return, Backspace and the arrows.
 */
#include "Kivo/Keys/KeyNames.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(KeyNames, GlyphCombinationsReadWithThisDesktopsNamesAndCaps) {
    struct Case {
        const char* name;
        QString glyphs;
        QString text;
        QStringList caps;
    };
    // A repeated modifier counts once, a plain space character or the word Space becomes space,
    // and a modifier glyph after the key belongs to the key. A base letter with a combining mark
    // stays one cap.
    const Case cases[] = {
        {"empty", "", "", {}},
        {"commandIsCtrl", u"⌘P"_qs, "Ctrl+P", {"Ctrl", "P"}},
        {"optionIsAlt", u"⌥↵"_qs, "Alt+Return", {"Alt", u"↵"_qs}},
        {"controlIsSuper", u"⌃⇧V"_qs, "Super+Shift+V", {"Super", "Shift", "V"}},
        // The Mac order ⌃⌥⇧⌘ becomes the order this desktop's menus use.
        {"allFourInMacOrder", u"⌃⌥⇧⌘K"_qs, "Super+Ctrl+Alt+Shift+K", {"Super", "Ctrl", "Alt", "Shift", "K"}},
        {"shiftCommandInMenuOrder", u"⇧⌘S"_qs, "Ctrl+Shift+S", {"Ctrl", "Shift", "S"}},
        {"repeatedModifierCountsOnce", u"⌘⌘Z"_qs, "Ctrl+Z", {"Ctrl", "Z"}},
        // The text spells Backspace out; its cap keeps the glyph, as it does the arrows.
        {"backspace", u"⌘⌫"_qs, "Ctrl+Backspace", {"Ctrl", u"⌫"_qs}},
        {"forwardDelete", u"⌦"_qs, "Del", {"Del"}},
        {"returnFromTheLayout", u"⌘↩"_qs, "Ctrl+Return", {"Ctrl", u"↵"_qs}},
        {"tab", u"⌥⇥"_qs, "Alt+Tab", {"Alt", u"⇥"_qs}},
        {"escWord", "esc", "Esc", {"esc"}},
        {"spaceWord", u"⇧space"_qs, "Shift+Space", {"Shift", "space"}},
        {"spaceCharacterFromAMenu", u"⌘ "_qs, "Ctrl+Space", {"Ctrl", "space"}},
        {"spaceAsTheLayoutNamesIt", u"⌘Space"_qs, "Ctrl+Space", {"Ctrl", "space"}},
        {"arrow", u"⌘↑"_qs, "Ctrl+Up", {"Ctrl", u"↑"_qs}},
        {"pageDown", u"⇟"_qs, "PgDown", {"PgDown"}},
        {"functionKeyIsOneCap", u"⌘F12"_qs, "Ctrl+F12", {"Ctrl", "F12"}},
        {"punctuation", u"⌘,"_qs, "Ctrl+,", {"Ctrl", ","}},
        {"plusKey", u"⌘+"_qs, "Ctrl++", {"Ctrl", "+"}},
        {"onlyModifiers", u"⌘⇧"_qs, "Ctrl+Shift", {"Ctrl", "Shift"}},
        {"modifierAfterTheKeyIsPartOfIt", u"A⌘"_qs, u"A⌘"_qs, {u"A⌘"_qs}},
        {"keyOfSeveralLetters", "ab", "ab", {"ab"}},
        // One user-perceived character even though it is two code points.
        {"combiningMark", u"⌘e\u0301"_qs, u"Ctrl+e\u0301"_qs, {"Ctrl", u"e\u0301"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both forms come from the same glyph string, so each case checks the text and the caps
        // together.
        EXPECT_EQ(KeyNames::text(c.glyphs), c.text);
        EXPECT_EQ(KeyNames::keycaps(c.glyphs), c.caps);
    }
}

TEST(KeyNames, WordCombinationsShareTheNames) {
    // In "Command--" the last hyphen is the key itself, giving Ctrl+-. A leading word that is not
    // a modifier, such as Hyper, leaves the whole string as the key.
    const std::pair<QString, QString> cases[] = {
        {"Command-Delete", "Ctrl+Backspace"},
        {"Shift-Command-C", "Ctrl+Shift+C"},
        {"Control-Option-X", "Super+Alt+X"},
        {"Shift-Return", "Shift+Return"},
        {"Space", "Space"},
        {"Command--", "Ctrl+-"},
        {"Command-ForwardDelete", "Ctrl+Del"},
        // Not a modifier word, so it is the key.
        {"Hyper-K", "Hyper-K"},
        {"", ""},
    };
    for (const auto& [words, text] : cases) EXPECT_EQ(KeyNames::text(KeyNames::fromWords(words)), text) << words.toStdString();
    // Words and glyphs for the same shortcut produce equal values, so both forms read the same.
    EXPECT_EQ(KeyNames::fromWords(u"Shift-Command-C"), KeyNames::fromGlyphs(u"⇧⌘C"));
}
