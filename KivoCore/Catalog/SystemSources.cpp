#include "KivoCore/Catalog/SystemSources.h"

#include "KivoCore/Capabilities/CapabilityCatalog.h"

namespace kivo {

SystemSources SystemSources::of(const UserFolders& folders) {
    SystemSources sources;
    sources.applicationFolders = defaultApplicationFolders(folders);
    if (auto home = folders.home()) sources.homeFolder = home->string();
    return sources;
}

std::vector<Url> SystemSources::defaultApplicationFolders(const UserFolders& folders) {
    const std::filesystem::path home = folders.home().value_or("/");
    return {
        Url::fileURL("/Applications", true),
        Url::fileURL("/System/Applications", true),
        Url::fileURL("/System/Applications/Utilities", true),
        Url::fileURL("/System/Cryptexes/App/System/Applications", true),
        Url::fileURL("/System/Library/CoreServices/Applications", true),
        Url::fileURL((home / "Applications").string(), true),
    };
}

std::vector<Url> SystemSources::defaultAlwaysOffered() {
    return {Url::fileURL("/System/Library/CoreServices/Finder.app", true)};
}

std::vector<Url> SystemSources::defaultScriptableSystemApps() { return CapabilityCatalog::systemApps(); }

} // namespace kivo
