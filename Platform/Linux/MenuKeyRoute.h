#pragma once
// The keys that reach a menu item from its app's window, read from the key binding an ATK
// toolkit reports for it: "mnemonic;mnemonic path;accelerator", as in "a;<Alt>f:a;<Primary><Shift>s".
// The accelerator is one chord; the mnemonic path is Alt with the top menu's letter, then each
// item's letter. Qt's form ("Ctrl+Shift+S") is read as an accelerator.
#include "Platform/Linux/AppKeyboard.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct MenuKeyRoute {
    using Chord = AppKeyboard::Chord;

    // None without an accelerator, or with one that has no key on a US layout.
    static std::optional<Chord> accelerator(std::string_view binding);
    // None without a complete path.
    static std::optional<std::vector<Chord>> mnemonicPath(std::string_view binding);
    // The first field, lower-cased: what tells an item apart from its siblings by keyboard.
    static std::string mnemonic(std::string_view binding);
};

} // namespace kivo
