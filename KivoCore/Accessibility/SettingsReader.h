#pragma once
// Reads the rows of settings windows for the settings guide. The launcher needs only the key
// equivalent that marks an app's settings menu item.
#include <string_view>

namespace kivo {

struct SettingsReader {
    SettingsReader() = delete;

    // Compared exactly with a menu command's shortcut.
    static constexpr std::string_view settingsShortcut = "⌘,";
};

} // namespace kivo
