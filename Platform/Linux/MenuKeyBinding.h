#pragma once
// Turns the key binding a toolkit reports for a menu item ("Ctrl+Shift+S" from Qt,
// "<Control><Shift>s" or "m;<Alt>f:m;<Control>o" from GTK) into the key character and the
// menu-item modifier mask that the menu reader expects: 1 Shift, 2 Alt (⌥), 4 Super (⌃), and
// 8 when Ctrl (⌘) is not part of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct MenuKeyBinding {
    std::string character;
    std::int64_t modifiers = 0;
    friend bool operator==(const MenuKeyBinding&, const MenuKeyBinding&) = default;

    // None for an empty binding, a sequence of several chords, unknown modifiers, and keys that
    // have no character of their own (arrows, Delete, Return).
    static std::optional<MenuKeyBinding> parse(std::string_view binding);
};

} // namespace kivo
