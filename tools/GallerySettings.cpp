#include "tools/GallerySettings.h"

#include "Kivo/App/MemoryBackends.h"
#include "Kivo/App/ClipboardHistory.h"
#include "Kivo/Shell/HotKeys.h"
#include "Kivo/Shell/ShortcutController.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Kivo/Settings/CompanionView.h"
#include "Kivo/Settings/QuickCompanionWindow.h"
#include "KivoCore/Files/FileFolderAccess.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/XdgUserFolders.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"
#include "tools/GallerySupport.h"

#include <QImage>
#include <QQuickItem>
#include <algorithm>
#include <functional>
#include <cstdio>

namespace kivo::gallery {

int renderSettings(const QString& sectionName, bool updater, bool hasAssistant, bool toEnd, const QString& outPath) {
    const std::optional<CompanionSection> section = companionSectionFromRaw(sectionName.toStdString());
    if (!section) {
        std::fprintf(stderr, "kivo-gallery: no settings section %s\n", qPrintable(sectionName));
        return 2;
    }
    MemoryBackends backends;
    KivoPreferences preferences(backends.defaults, FileFolderAccess::Environment::current(XdgUserFolders()));
    // A fixed build, so the version line never changes between pictures.
    MemoryBundle build({{"CFBundleShortVersionString", std::string("0.1.0")}, {"GitCommit", std::string("4f2c9e1")}});
    MemoryAccessibilitySettings accessibility(true, false);
    DirectoryBundle ownBundle(DirectoryBundle::executableDirectory());
    XdgIconProvider icons(ownBundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));

    // Two folders, one of them in the home folder, so the chips show a name and a tilde path.
    const std::string home = XdgUserFolders().home().value_or("/home/user").string();
    preferences.setFileSearchPaths({home + "/Documents", "/srv/projects/kivo-notes"});
    preferences.setFileSearchSetupCompleted(true);
    // The shortcuts on a layout that names the keys as a US keyboard does.
    MemoryKeyboardLayout layout({{9, "v"}});
    HotKeys hotKeys(backends.memoryHotKeys);
    ShortcutController shortcuts(preferences, ShortcutController::KeyPath::launcherShortcut, hotKeys, layout);
    ShortcutController clipboardShortcuts(preferences, ShortcutController::KeyPath::clipboardShortcut, hotKeys, layout);
    shortcuts.restore();
    clipboardShortcuts.restore();
    MemoryPasteboard board;
    ClipboardHistory clipboard({.defaults = backends.defaults,
                                .board = board,
                                .monitor = {backends.scheduler, backends.clock, backends.executor, backends.mainQueue,
                                            [] { return std::nullopt; }, {}},
                                .dataFolders = {},
                                .home = std::nullopt});
    backends.loginItems.setStatus(LoginItemStatus::enabled);

    CompanionView::Callbacks callbacks;
    if (updater) callbacks.checkForUpdates = [] {};
    CompanionView view({.preferences = preferences,
                        .shortcuts = &shortcuts,
                        .clipboardShortcuts = &clipboardShortcuts,
                        .fileSearch = nullptr,
                        .workspace = backends.workspace,
                        .bundle = build,
                        .accessibility = accessibility,
                        .loginItems = &backends.loginItems,
                        .scheduler = &backends.scheduler,
                        .executor = &backends.executor,
                        .mainQueue = &backends.mainQueue,
                        .loginItemsAvailable = true,
                        .hasAccessibilityPermission = [] { return false; },
                        .clipboard = &clipboard.model(),
                        .clipboardPreferences = &clipboard.preferences(),
                        .chooseApps = {},
                        .home = home,
                        .hasAssistant = [hasAssistant] { return hasAssistant; },
                        .assistantFolder = (XdgUserFolders().configHome() / "Kivo").string()},
                       std::move(callbacks), nullptr);
    view.select(*section);
    QuickCompanionWindow window(view, [&icons] { return icons.appIcon(); });
    if (!window.hasContent()) {
        std::fputs("kivo-gallery: the settings window did not load\n", stderr);
        return 1;
    }
    window.makeKeyAndOrderFront();
    spin(800);
    if (toEnd) {
        // The page is made by a repeater, so it is found in the visual tree rather than among QObject children.
        const std::function<QQuickItem*(QQuickItem*)> find = [&find](QQuickItem* from) -> QQuickItem* {
            for (QQuickItem* child : from->childItems()) {
                if (child->objectName() == QLatin1String("pageScroller")) return child;
                if (QQuickItem* found = find(child)) return found;
            }
            return nullptr;
        };
        QQuickItem* scroller = find(window.quickView().rootObject());
        if (!scroller) {
            std::fputs("kivo-gallery: the settings page does not scroll\n", stderr);
            return 1;
        }
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", std::max(0.0, end));
        spin(400);
    }
    const QImage image = window.quickView().grabWindow();
    if (image.isNull() || !image.save(outPath, "PNG")) {
        std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("%s: %d x %d, %s\n", qPrintable(outPath), image.width(), image.height(), qPrintable(sectionName));
    return 0;
}

} // namespace kivo::gallery
