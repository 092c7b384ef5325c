#include "Kivo/App/Composition.h"

#include "Kivo/Guide/QtRingWindow.h"
#include "Kivo/Icons/IconAccentColor.h"
#include "Kivo/Search/FolderDialog.h"

namespace kivo::Composition {

AppModel::Services model(const Backends& backends) {
    return AppModel::Services{
        .base = backends.base,
        .reach = backends.reach,
        .sources = backends.sources,
        .search = {},
        .guide = {.systemSettingsID = backends.systemSettingsID},
    };
}

AppDelegate::Services app(const Backends& backends, DesktopBackends desktop, AppDelegate::Services::Launch launch) {
    AppModel::Services core = model(backends);
    IconProvider& icons = desktop.desktop.iconProvider;
    core.search.chooseFolders = FolderDialog::picker(FileFolderAccess::Environment::current(backends.base.userFolders));
    core.search.copyFile = copyFileToClipboard;
    core.search.appIcon = [&icons](const RunningApplication& app) -> std::optional<QIcon> {
        if (!app.bundleURL) return std::nullopt;
        QIcon icon = icons.iconForFile(app.bundleURL->path());
        if (icon.isNull()) return std::nullopt;
        return icon;
    };
    core.search.accentColor = [](const QIcon& icon) {
        const int side = IconAccentColor::sampleSize * 4;
        return IconAccentColor::color(icon.pixmap(side, side).toImage(), IconAccentColor::configuredMethod());
    };
    core.search.fileManagerIcon = [&icons] { return icons.fileManagerIcon(); };
    core.guide.screens = &desktop.desktop.screens;
    core.guide.makeRingWindow = [compositing = desktop.desktop.compositing] {
        return std::unique_ptr<RingWindow>(std::make_unique<QtRingWindow>(compositing));
    };
    return AppDelegate::Services{
        .model = std::move(core),
        .desktop = std::move(desktop.desktop),
        .shortcuts = std::move(desktop.shortcuts),
        .shell = std::move(desktop.shell),
        .clipboard = std::move(desktop.clipboard),
        .windows = {},
        .launch = std::move(launch),
    };
}

} // namespace kivo::Composition
