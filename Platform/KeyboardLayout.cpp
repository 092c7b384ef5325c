/*
 * Turns a key code into the name a shortcut text shows. It tries four sources in a fixed order:
 * the table of named keys, the function-key table, the layout's own character for the key, and
 * finally a numeric fallback.
 */
#include "Platform/KeyboardLayout.h"

#include "Platform/Text.h"

#include <array>
#include <utility>

namespace kivo {
namespace {

constexpr auto namedKeys = std::to_array<std::pair<int, const char*>>({
    {49, "Space"}, {36, "↩"}, {48, "⇥"}, {51, "⌫"}, {117, "⌦"}, {76, "⌤"}, {116, "⇞"},
    {123, "←"}, {124, "→"}, {126, "↑"}, {125, "↓"}, {115, "↖"}, {119, "↘"}, {121, "⇟"},
});

// F1 to F20, in order.
constexpr std::array<int, 20> functionKeys{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                           103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

} // namespace

std::string KeyboardLayout::keyName(int keyCode) const {
    // The first match wins, so a code in this table never reaches the layout's character.
    for (const auto& [code, name] : namedKeys)
        if (code == keyCode) return name;
    // The index gives the number, so the code at index 0 reads "F1" and the one at index 19 reads
    // "F20".
    for (std::size_t i = 0; i < functionKeys.size(); ++i)
        if (functionKeys[i] == keyCode) return "F" + std::to_string(i + 1);
    // An empty character is passed over, so that key ends up named as "Key " and its number.
    if (auto text = character(keyCode); text && !text->empty()) return text::uppercased(*text);
    return "Key " + std::to_string(keyCode);
}

} // namespace kivo
