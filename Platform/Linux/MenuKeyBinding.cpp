/*
 * Parses a menu item's key binding in Qt or GTK form into one character and a modifier mask. parse
 * keeps only the accelerator of an ATK triple and rejects chord sequences. parseChord then splits
 * off the modifiers, maps each to its bit and turns the key into its character.
 */
#include "Platform/Linux/MenuKeyBinding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace kivo {

namespace {

constexpr std::int64_t shiftBit = 1, optionBit = 2, controlBit = 4, noCommandBit = 8;

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Which modifier bit a name sets; the command key clears the no-command bit instead.
std::optional<std::int64_t> modifierBit(std::string_view name) {
    const std::string key = lower(name);
    // Ctrl has no bit of its own (0): parseChord marks it by clearing noCommandBit.
    if (key == "ctrl" || key == "control" || key == "primary") return 0;
    if (key == "shift") return shiftBit;
    if (key == "alt" || key == "mod1" || key == "option") return optionBit;
    if (key == "meta" || key == "super" || key == "mod4" || key == "hyper") return controlBit;
    return std::nullopt;
}

bool isCommand(std::string_view name) {
    const std::string key = lower(name);
    return key == "ctrl" || key == "control" || key == "primary";
}

std::optional<std::string> character(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> named{{
        {"comma", ","}, {"period", "."}, {"slash", "/"}, {"backslash", "\\"}, {"plus", "+"}, {"minus", "-"},
        {"equal", "="}, {"semicolon", ";"}, {"apostrophe", "'"}, {"grave", "`"}, {"bracketleft", "["},
        {"bracketright", "]"}, {"space", " "}, {"question", "?"}}};
    if (key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        // A lone printable ASCII character, space excluded, is upper-cased: "s" gives "S".
        if (c < 0x21 || c > 0x7e) return std::nullopt;
        return std::string(1, static_cast<char>(std::toupper(c)));
    }
    for (const auto& [name, text] : named)
        if (lower(key) == name) return std::string(text);
    // Function keys have a name and no glyph to stand in for it.
    if ((key[0] == 'F' || key[0] == 'f') && key.size() <= 3 &&
        std::all_of(key.begin() + 1, key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return "F" + std::string(key.substr(1));
    // Reached for names such as "Delete" or "Up", which are neither single characters, listed
    // names nor F followed by digits ("f12" gives "F12").
    return std::nullopt;
}

std::optional<MenuKeyBinding> parseChord(std::string_view chord) {
    std::vector<std::string_view> modifiers;
    std::string_view key;
    if (chord.starts_with('<')) {
        // GTK: <Control><Shift>s
        while (chord.starts_with('<')) {
            const auto end = chord.find('>');
            if (end == std::string_view::npos) return std::nullopt;
            modifiers.push_back(chord.substr(1, end - 1));
            chord.remove_prefix(end + 1);
        }
        // Whatever follows the last '>' is the key, so "<Control><Shift>s" leaves "s".
        key = chord;
    } else {
        // Qt: Ctrl+Shift+S, where the key itself may be "+".
        while (true) {
            const auto plus = chord.find('+');
            // A '+' that ends the text is the key itself: "Ctrl++" gives the modifier "Ctrl" and
            // the key "+".
            if (plus == std::string_view::npos || plus + 1 == chord.size()) break;
            modifiers.push_back(chord.substr(0, plus));
            chord.remove_prefix(plus + 1);
        }
        key = chord;
    }
    // A chord of modifiers only, such as "<Control>", has no key and gives none.
    if (key.empty()) return std::nullopt;
    MenuKeyBinding binding;
    // For "Ctrl+Shift+S", the mask starts at 8, Ctrl clears it to 0 and Shift adds 1, giving 1
    // with "S"; "<Alt>f" gives 8|2 = 10 with "F".
    binding.modifiers = noCommandBit;
    for (const auto name : modifiers) {
        const auto bit = modifierBit(name);
        if (!bit) return std::nullopt;
        if (isCommand(name)) binding.modifiers &= ~noCommandBit;
        binding.modifiers |= *bit;
    }
    const auto text = character(key);
    if (!text) return std::nullopt;
    binding.character = *text;
    return binding;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<MenuKeyBinding> MenuKeyBinding::parse(std::string_view binding) {
    // ATK: mnemonic;mnemonic path;accelerator. Only the accelerator works from anywhere.
    if (std::count(binding.begin(), binding.end(), ';') >= 2) binding = binding.substr(binding.rfind(';') + 1);
    // With two or more ';', only the text after the last one is kept, so "m;<Alt>f:m;<Control>o"
    // leaves "<Control>o".
    binding = trimmed(binding);
    // ", " marks several chords in sequence, which no single key stands for.
    if (binding.empty() || binding.find(", ") != std::string_view::npos) return std::nullopt;
    return parseChord(binding);
}

} // namespace kivo
