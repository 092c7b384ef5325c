#include "KivoCore/Catalog/Catalog.h"

#include "KivoCore/Catalog/CatalogTables.h"

namespace kivo {

std::string Catalog::menuBarPaneTitle(SystemVersion version) {
    return version.major >= 26 ? "Menu Bar" : "Control Center";
}

const std::string& Catalog::menuBarPaneTitle() {
    static const std::string title = menuBarPaneTitle(SystemVersion::current());
    return title;
}

std::vector<Command> Catalog::settings(SystemVersion version) {
    return catalog_tables::settings(menuBarPaneTitle(version));
}

const std::vector<Command>& Catalog::settings() {
    static const std::vector<Command> table = catalog_tables::settings(menuBarPaneTitle());
    return table;
}

std::vector<Command> Catalog::actions(std::string_view homeDirectory) {
    return catalog_tables::actions(Url::fileURL(homeDirectory, true));
}

std::vector<Command> Catalog::actions(const UserFolders& folders) {
    const auto home = folders.home();
    return actions(home ? home->string() : std::string());
}

const Catalog::AppHints& Catalog::appHints() {
    static const AppHints table = catalog_tables::appHints();
    return table;
}

std::optional<std::string> Catalog::appHint(std::string_view appName) {
    const auto& hints = appHints();
    if (auto found = hints.find(appName); found != hints.end()) return found->second;
    return std::nullopt;
}

} // namespace kivo

namespace kivo {

std::optional<std::string> Catalog::settingsPaneID(const Url& url) {
    if (url.scheme() != "x-apple.systempreferences") return std::nullopt;
    std::string pane = url.resourceSpecifier();
    if (pane.empty()) return std::nullopt;
    return pane;
}

} // namespace kivo
