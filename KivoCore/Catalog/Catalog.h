#pragma once
// The launcher's built-in vocabulary: the System Settings panes it opens, the system actions it
// runs and the hints that describe well-known apps to the matcher and the assistant.
#include "KivoCore/Catalog/SystemVersion.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/UserFolders.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct Catalog {
    Catalog() = delete;

    using AppHints = std::map<std::string, std::string, std::less<>>;

    // The shell targets of the system actions, by which another system's edge tells them apart.
    struct ShellActions {
        static constexpr std::string_view turnDisplayOff = "pmset displaysleepnow";
        static constexpr std::string_view sleep = "pmset sleepnow";
        static constexpr std::string_view startScreenSaver = "open -a ScreenSaverEngine";
        static constexpr std::string_view toggleMute =
            "osascript -e 'set volume output muted not (output muted of (get volume settings))'";
    };

    // The tables of this process, built on first use (thread-safe) and never changed afterwards:
    // the running system decides the menu-bar title.
    static const std::vector<Command>& settings();
    static const AppHints& appHints();
    static const std::string& menuBarPaneTitle();

    // The same tables for a given system or home folder, built anew on each call.
    static std::vector<Command> settings(SystemVersion version);
    static std::vector<Command> actions(std::string_view homeDirectory);
    // The system actions for the user's home folder as the folders give it now.
    static std::vector<Command> actions(const UserFolders& folders);
    static std::string menuBarPaneTitle(SystemVersion version);

    // The pane id a System Settings link of the settings table opens; none for any other URL.
    static std::optional<std::string> settingsPaneID(const Url& url);

    // The table's hint for an app's display name (the bundle's file name without ".app"),
    // matched exactly and case-sensitively.
    static std::optional<std::string> appHint(std::string_view appName);
};

} // namespace kivo
