#include "KivoCore/Catalog/SystemSources.h"

#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "Platform/Linux/XdgDirectories.h"

namespace kivo {

std::vector<Url> SystemSources::defaultApplicationFolders() {
    return {
        Url::fileURL("/Applications", true),
        Url::fileURL("/System/Applications", true),
        Url::fileURL("/System/Applications/Utilities", true),
        Url::fileURL("/System/Cryptexes/App/System/Applications", true),
        Url::fileURL("/System/Library/CoreServices/Applications", true),
        Url::fileURL((XdgDirectories::home() / "Applications").string(), true),
    };
}

std::vector<Url> SystemSources::defaultAlwaysOffered() {
    return {Url::fileURL("/System/Library/CoreServices/Finder.app", true)};
}

std::vector<Url> SystemSources::defaultScriptableSystemApps() { return CapabilityCatalog::systemApps(); }

} // namespace kivo
