/*
 * Produces a reproducible stream of launcher-style titles from a 64-bit seed. next picks one of
 * ten templates with below(10) and fills it from fixed word tables through word and app. Every
 * choice advances the single state_ counter through random. The output therefore depends only on
 * the seed and on the order of draws, so adding, removing or reordering a draw in next or app
 * changes every later title. titles just calls next repeatedly and collects the results.
 */
#pragma once
// Deterministic launcher-like titles (apps, menu items, settings, script names) for the matcher
// benchmarks: the same seed gives the same list on every machine and compiler.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::bench {

class TitleGenerator {
public:
    // Two generators built with the same seed produce the same sequence, since state_ is the whole
    // of their state.
    explicit TitleGenerator(std::uint64_t seed = 0x4b69766f) : state_(seed) {}

    // Each template's words come from separate draws. For example, when below(10) gives 4 and the
    // noun draw lands on "Dock", the result is "Dock Settings".
    std::string next() {
        switch (below(10)) {
        case 0: return app();
        case 1: return word(verbs) + " " + word(nouns);
        case 2: return word(verbs) + " " + word(adjectives) + " " + word(nouns);
        case 3: return app() + ": " + word(verbs) + " " + word(nouns);
        case 4: return word(nouns) + " Settings";
        case 5: return word(verbs) + " " + word(nouns) + " " + word(suffixes);
        // Script-style name: both words are lowercased and joined by a hyphen, then given either
        // ".sh" (when below(2) is nonzero) or "_" plus a number from 0 to 99, e.g. "open-file.sh"
        // or "sync-tab_42".
        case 6: return lower(word(verbs)) + "-" + lower(word(nouns)) + (below(2) ? std::string(".sh") : std::string("_").append(std::to_string(below(100))));
        // Pluralises by appending "s" to the noun, e.g. "Show Recent Photos".
        case 7: return "Show " + word(adjectives) + " " + word(nouns) + "s";
        case 8: return app() + " " + word(nouns);
        default: return word(verbs) + " " + word(nouns) + " in " + app();
        }
    }

    // Equivalent to calling next count times in order; a count of 0 returns an empty vector.
    std::vector<std::string> titles(std::size_t count) {
        std::vector<std::string> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) out.push_back(next());
        return out;
    }

private:
    // Each table's size is the N that word uses with below(N), so indices always stay in range.
    // Some app names and suffixes contain non-ASCII characters such as accented letters, "ß" and
    // "…".
    static constexpr std::array<std::string_view, 48> apps{
        "Calendar", "Notes", "Music", "Photos", "Terminal", "Mail", "Maps", "Preview", "Calculator", "Text Editor",
        "Disk Utility", "Activity Monitor", "Font Book", "Image Viewer", "Archive Manager", "Screenshot", "Weather",
        "Clock", "Contacts", "Reminders", "Podcasts", "Books", "Files", "Chess", "Console", "Keychain Access",
        "Network Utility", "Bluetooth File Exchange", "Wi-Fi Diagnostics", "Screen Saver", "Time Machine", "Passwords",
        "Game Center", "Café Finder", "Résumé Builder", "Über Notes", "Straße Maps", "Zoë's Recipes", "Voice Memos",
        "Stocks", "Home", "Shortcuts", "Translate", "Freeform", "Migration Assistant", "Audio MIDI Setup",
        "Color Picker", "Script Editor"};
    static constexpr std::array<std::string_view, 40> verbs{
        "Open", "Close", "Save", "Export", "Import", "Print", "Show", "Hide", "Toggle", "Start", "Stop", "New",
        "Duplicate", "Rename", "Move", "Copy", "Paste", "Delete", "Find", "Replace", "Select", "Zoom", "Rotate",
        "Share", "Sync", "Restart", "Lock", "Mute", "Enable", "Disable", "Clear", "Reload", "Merge", "Archive",
        "Convert", "Compress", "Sort", "Filter", "Pin", "Bookmark"};
    static constexpr std::array<std::string_view, 48> nouns{
        "Window", "Tab", "File", "Folder", "Document", "Sidebar", "Toolbar", "Preview", "Selection", "Page",
        "Bookmark", "History", "Download", "Screen", "Display", "Volume", "Brightness", "Playlist", "Track", "Album",
        "Photo", "Message", "Mailbox", "Note", "Event", "Reminder", "Project", "Session", "Layer", "Filter", "Font",
        "Color", "Style", "Inspector", "Branch", "Commit", "Clipboard", "Keyboard", "Trackpad", "Printer",
        "Battery", "Desktop", "Dock", "Wallpaper", "Network", "Account", "Calendar", "Contact"};
    static constexpr std::array<std::string_view, 20> adjectives{
        "Recent", "All", "Next", "Previous", "Current", "Hidden", "Full-Screen", "Private", "Selected", "Default",
        "Favourite", "Shared", "Local", "Remote", "Unread", "Flagged", "Pinned", "Archived", "Large", "Small"};
    static constexpr std::array<std::string_view, 12> suffixes{
        "as PDF…", "to Desktop", "in New Window", "with Sound", "…", "to Clipboard", "as Plain Text", "for Everyone",
        "Now", "Again", "(Advanced)", "on All Displays"};

    // Advanced on every draw by random; nothing else in the class changes.
    std::uint64_t state_;

    // splitmix64: tiny, fast and identical everywhere, unlike the standard distributions.
    std::uint64_t random() {
        // The state moves by a fixed step before mixing, so each call mixes a new input; the
        // xor-shifts and multiplies below scramble it into the output.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Gives a value in 0..n-1 by modulo; n must not be 0. All callers pass constants of 2 or more.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(random() % n); }

    // N is deduced from the array, so below(N) can only index inside it; the view is copied into
    // an owned string.
    template <std::size_t N>
    std::string word(const std::array<std::string_view, N>& list) { return std::string(list[below(N)]); }

    // One draw picks the name and a second picks the form: 1 in 8 gets " Pro", 1 in 8 gets a
    // number from 2 to 13 (2 + below(12)), e.g. "Notes 7", and the other 6 in 8 keep the bare
    // name.
    std::string app() {
        std::string name = word(apps);
        switch (below(8)) {
        case 0: return name + " Pro";
        case 1: return name + " " + std::to_string(2 + below(12));
        default: return name;
        }
    }

    // Shifts only ASCII 'A'..'Z' down by 32; every other byte is left unchanged. It is applied
    // only to verbs and nouns, which are all ASCII.
    static std::string lower(std::string s) {
        for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return s;
    }
};

} // namespace kivo::bench
