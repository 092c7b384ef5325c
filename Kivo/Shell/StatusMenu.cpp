/*
 * Builds the status menu's items as plain values. The titles are made from the shortcut label, the
 * version and the commit, and items() lays them out in a fixed order, leaving out the optional
 * entries.
 */
#include "Kivo/Shell/StatusMenu.h"

#include "Platform/KeyCodes.h"

namespace kivo {

std::string StatusMenu::showTitle(std::string_view shortcutLabel) {
    return "Show Kivo (" + std::string(shortcutLabel) + ")";
}

std::string StatusMenu::versionTitle(std::string_view version, const std::optional<std::string>& commit) {
    std::string title = "Kivo " + std::string(version);
    if (commit) title += " (" + *commit + ")";
    return title;
}

// With no updater and no version title the result is show, settings, separator and quit, which is
// four items. With both it is six, with the update item after settings and the version line just
// before quit.
std::vector<StatusMenuItem> StatusMenu::items(std::string_view shortcutLabel, bool hasUpdater,
                                              const std::optional<std::string>& versionTitle) {
    using Role = StatusMenuItem::Role;
    std::vector<StatusMenuItem> items;
    items.push_back({Role::showLauncher, showTitle(shortcutLabel), std::nullopt, true});
    items.push_back({Role::settings, std::string(settingsTitle), MenuKey{',', keycodes::cmdKey}, true});
    if (hasUpdater) items.push_back({Role::checkForUpdates, std::string(checkForUpdatesTitle), std::nullopt, true});
    items.push_back({Role::separator, {}, std::nullopt, true});
    if (versionTitle) items.push_back({Role::version, *versionTitle, std::nullopt, false});
    items.push_back({Role::quit, std::string(quitTitle), MenuKey{'q', keycodes::cmdKey}, true});
    return items;
}

} // namespace kivo
