#include "Platform/Linux/MenuKeyRoute.h"

#include "Platform/KeyCodes.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>

namespace kivo {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The three fields of an ATK binding; a binding without them is all accelerator.
struct Fields {
    std::string_view mnemonic, path, accelerator;
};

Fields fields(std::string_view binding) {
    const auto first = binding.find(';');
    const auto second = first == std::string_view::npos ? first : binding.find(';', first + 1);
    if (second == std::string_view::npos) return {{}, {}, trimmed(binding)};
    return {trimmed(binding.substr(0, first)), trimmed(binding.substr(first + 1, second - first - 1)),
            trimmed(binding.substr(second + 1))};
}

std::optional<int> modifierOf(std::string_view name) {
    const std::string key = lower(name);
    if (key == "ctrl" || key == "control" || key == "primary") return keycodes::cmdKey;
    if (key == "shift") return keycodes::shiftKey;
    if (key == "alt" || key == "mod1") return keycodes::optionKey;
    if (key == "meta" || key == "super" || key == "mod4") return keycodes::controlKey;
    return std::nullopt;
}

std::optional<std::uint32_t> keysymNamed(std::string_view name) {
    // A lone printable character is its own keysym ("+" from Qt); xkbcommon knows it by name only.
    if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7f)
        return xkb_keysym_to_lower(static_cast<xkb_keysym_t>(name[0]));
    const std::string text(name);
    xkb_keysym_t keysym = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol) keysym = xkb_keysym_from_name(text.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol) return std::nullopt;
    // Accelerators name letters in either case; the key is the same.
    return xkb_keysym_to_lower(keysym);
}

std::optional<AppKeyboard::Chord> chord(std::string_view text) {
    text = trimmed(text);
    std::vector<std::string_view> modifiers;
    if (text.starts_with('<')) {
        while (text.starts_with('<')) {
            const auto end = text.find('>');
            if (end == std::string_view::npos) return std::nullopt;
            modifiers.push_back(text.substr(1, end - 1));
            text.remove_prefix(end + 1);
        }
    } else {
        // Qt: Ctrl+Shift+S, where the key itself may be "+".
        for (auto plus = text.find('+'); plus != std::string_view::npos && plus + 1 < text.size(); plus = text.find('+')) {
            modifiers.push_back(text.substr(0, plus));
            text.remove_prefix(plus + 1);
        }
    }
    if (text.empty() || text.find(' ') != std::string_view::npos) return std::nullopt;
    AppKeyboard::Chord result;
    for (const auto name : modifiers) {
        const auto modifier = modifierOf(name);
        if (!modifier) return std::nullopt;
        result.modifiers |= *modifier;
    }
    const auto keysym = keysymNamed(text);
    const auto keyCode = keysym ? keycodes::macKeyCode(*keysym) : std::nullopt;
    if (!keyCode) return std::nullopt;
    result.keyCode = *keyCode;
    // A symbol on a key's upper level ("plus") is typed with Shift.
    if (keycodes::keysym(*keyCode) != keysym) result.modifiers |= keycodes::shiftKey;
    return result;
}

} // namespace

std::optional<AppKeyboard::Chord> MenuKeyRoute::accelerator(std::string_view binding) {
    const std::string_view text = fields(binding).accelerator;
    // A sequence of chords ("Ctrl+K, Ctrl+C") is no single key.
    if (text.empty() || text.find(", ") != std::string_view::npos) return std::nullopt;
    return chord(text);
}

std::optional<std::vector<AppKeyboard::Chord>> MenuKeyRoute::mnemonicPath(std::string_view binding) {
    std::string_view path = fields(binding).path;
    if (path.empty()) return std::nullopt;
    std::vector<Chord> chords;
    while (true) {
        const auto colon = path.find(':');
        const auto step = chord(path.substr(0, colon));
        if (!step) return std::nullopt;
        chords.push_back(*step);
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    // The first step opens a top menu with Alt; a lone letter would type into the window.
    if (chords.size() < 2 || chords.front().modifiers != keycodes::optionKey) return std::nullopt;
    return chords;
}

std::string MenuKeyRoute::mnemonic(std::string_view binding) { return lower(fields(binding).mnemonic); }

} // namespace kivo
