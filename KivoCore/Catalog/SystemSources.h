#pragma once
// Where the Mac scope's command list is read from. The defaults are the places of the system's
// own installation; tests, benchmarks and kivo-query --apps point the scan at other folders.
#include "Platform/Url.h"

#include <vector>

namespace kivo {

struct SystemSources {
    // Scanned in this order, each with the folders directly below it; the first app of a name wins.
    std::vector<Url> applicationFolders = defaultApplicationFolders();
    // Offered after the scanned apps without looking at the disk.
    std::vector<Url> alwaysOffered = defaultAlwaysOffered();
    // Scriptable apps whose capabilities are read before those of the installed apps.
    std::vector<Url> scriptableSystemApps = defaultScriptableSystemApps();

    // "/Applications", "/System/Applications", "/System/Applications/Utilities",
    // "/System/Cryptexes/App/System/Applications", "/System/Library/CoreServices/Applications",
    // and the Applications folder in the current user's home folder.
    static std::vector<Url> defaultApplicationFolders();
    // The file viewer, which lives outside every scanned folder.
    static std::vector<Url> defaultAlwaysOffered();
    // System Events.
    static std::vector<Url> defaultScriptableSystemApps();

    friend bool operator==(const SystemSources&, const SystemSources&) = default;
};

} // namespace kivo
