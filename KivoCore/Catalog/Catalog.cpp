#include "KivoCore/Catalog/Catalog.h"

#include "KivoCore/Catalog/CatalogTables.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kivo {
namespace {

// The session's HOME wins, as it does for every other program the user runs; the password
// database only covers a process started without one.
std::string currentHomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

} // namespace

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

const std::vector<Command>& Catalog::actions() {
    static const std::vector<Command> table = actions(currentHomeDirectory());
    return table;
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
