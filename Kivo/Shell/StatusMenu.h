#pragma once
// The status item's menu as data: its items in order, their texts, key equivalents and what
// each one does, so the menu can be checked without a tray.
#include "Kivo/Keys/MenuKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct StatusMenuItem {
    enum class Role { showLauncher, settings, checkForUpdates, separator, version, quit };

    Role role = Role::separator;
    std::string title;
    std::optional<MenuKey> key;
    // The version line only informs, so it cannot be chosen.
    bool enabled = true;

    friend bool operator==(const StatusMenuItem&, const StatusMenuItem&) = default;
};

class StatusMenu {
public:
    static constexpr std::string_view accessibilityLabel = "Kivo";
    static constexpr std::string_view iconName = "KivoMenuBarTemplate";

    static constexpr std::string_view settingsTitle = "Settings";
    static constexpr std::string_view checkForUpdatesTitle = "Check for Updates…";
    static constexpr std::string_view quitTitle = "Quit Kivo";

    // "Show Kivo (" + the launcher shortcut's label + ")".
    static std::string showTitle(std::string_view shortcutLabel);
    // "Kivo " + version, then " (" + commit + ")" when the build knows its commit.
    static std::string versionTitle(std::string_view version, const std::optional<std::string>& commit);

    // The update item only with an updater; the version line only with a version title.
    static std::vector<StatusMenuItem> items(std::string_view shortcutLabel, bool hasUpdater,
                                             const std::optional<std::string>& versionTitle);
};

} // namespace kivo
