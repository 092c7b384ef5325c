// The keys that reach a menu item, read from the key bindings toolkits report for it: the
// accelerator, else the path of mnemonics from the menu bar.
#include "Platform/KeyCodes.h"
#include "Platform/Linux/MenuKeyRoute.h"

#include <gtest/gtest.h>

using namespace kivo;
using Chord = AppKeyboard::Chord;

namespace {

// These are the platform's modifier constants under the names the bindings use: Ctrl maps to
// cmdKey, and Super maps to controlKey.
constexpr int ctrl = keycodes::cmdKey, shift = keycodes::shiftKey, alt = keycodes::optionKey,
              super = keycodes::controlKey;
// These are key codes for the keys the expected chords name.
constexpr int a = 0, s = 1, f = 3, o = 31, l = 37, comma = 43, equal = 24, del = 117, pageUp = 116, f11 = 103;

} // namespace

TEST(MenuKeyRoute, ReadsTheAcceleratorOfEachForm) {
    struct Case {
        const char* binding;
        std::optional<Chord> chord;
    };
    // A binding made of ';' fields is read from its third field, and a bare binding is read whole.
    // "plus" and "+" both become the equal key with shift added. An empty third field, a sequence,
    // an unknown modifier or key name, or an unclosed '<' gives nullopt.
    const std::vector<Case> cases = {
        {"a;<Alt>f:a;<Primary><Shift>s", Chord{s, ctrl | shift}},
        {"o;<Alt>f:o;<Primary>o", Chord{o, ctrl}},
        {"d;<Alt>e:d;Delete", Chord{del, 0}},
        {"n;<Alt>d:n;<Primary>Page_Up", Chord{pageUp, ctrl}},
        {"f;<Alt>v:f;F11", Chord{f11, 0}},
        {"<Control><Shift>S", Chord{s, ctrl | shift}},
        {"<Super>comma", Chord{comma, super}},
        {"<Primary>plus", Chord{equal, ctrl | shift}},
        {"Ctrl+Shift+S", Chord{s, ctrl | shift}},
        {"Ctrl++", Chord{equal, ctrl | shift}},
        {"Alt+F4", Chord{118, alt}},
        {"l;<Alt>f:l;", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+K, Ctrl+C", std::nullopt},
        {"Hyper+X", std::nullopt},
        {"<Primary>NoSuchKey", std::nullopt},
        {"<Primary", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuKeyRoute::accelerator(c.binding), c.chord) << c.binding;
}

TEST(MenuKeyRoute, ReadsTheMnemonicPathFromTheMenuBar) {
    struct Case {
        const char* binding;
        std::optional<std::vector<Chord>> path;
    };
    // The second field holds an <Alt> top-menu letter, then one letter per menu level, separated
    // by ':'. The path is the top letter with alt, then each further letter plain. A path not
    // opened with <Alt>, or a top menu with no item, gives nullopt.
    const std::vector<Case> cases = {
        {"l;<Alt>f:l;", std::vector<Chord>{{f, alt}, {l, 0}}},
        {"a;<Alt>f:a;<Primary><Shift>s", std::vector<Chord>{{f, alt}, {a, 0}}},
        {"x;<Alt>d:f:x;", std::vector<Chord>{{2, alt}, {f, 0}, {7, 0}}},
        // A top menu alone, an item with no mnemonic, a path not opened with Alt.
        {"<Alt>f;<Alt>f;", std::nullopt},
        {";;", std::nullopt},
        {"", std::nullopt},
        {"a;f:a;", std::nullopt},
        {"Ctrl+S", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuKeyRoute::mnemonicPath(c.binding), c.path) << c.binding;
    // mnemonic returns the first field lower-cased, and an empty string when there is no ';'.
    EXPECT_EQ(MenuKeyRoute::mnemonic("L;<Alt>f:l;"), "l");
    EXPECT_EQ(MenuKeyRoute::mnemonic("<Alt>F;<Alt>f;"), "<alt>f");
    EXPECT_EQ(MenuKeyRoute::mnemonic("Ctrl+S"), "");
}
