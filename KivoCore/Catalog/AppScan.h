#pragma once
// Finds the application bundles installed on disk and turns each into an app command with a
// title and a hint. Stateless: every call reads the disk again, so apps installed or removed
// since the last call appear or disappear.
#include "KivoCore/Catalog/SystemSources.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Url.h"

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct AppScan {
    AppScan() = delete;

    // The launcher itself is never offered as an app to launch.
    static constexpr std::string_view ownAppName = "Kivo";

    // Desktop ids the launcher's own entry may have.
    static const std::vector<std::string_view>& ownDesktopIDs();

    // One command per app name, the first of a name winning in the order of the folders' bundles,
    // then the desktop's applications, then the always-offered bundles; sorted by title ignoring
    // case, equal titles keeping that order.
    static std::vector<Command> installedApps(const SystemSources& sources);

    // The bundles (items whose extension is exactly "app") directly in folder and, while depth is
    // at least 1, in its subfolders down to that depth. A bundle is never entered, hidden items
    // and symbolic links to folders are skipped, and an unreadable folder gives nothing.
    static std::vector<Url> appBundles(const Url& folder, int depth);

    // The bundle's "LSApplicationCategoryType" in words ("developer tools"); empty when its
    // Info.plist cannot be read or names no category.
    static std::string category(const Url& bundle);

    // The same words for a desktop entry's categories ("Development" is "developer tools"); the
    // most telling category decides, and one without counterpart gives the empty text.
    static std::string category(const std::vector<std::string>& desktopCategories);
};

} // namespace kivo
