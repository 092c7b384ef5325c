#pragma once
// Kivo's anchor in the desktop's tray: the status menu built from StatusMenu's items, shown
// from a tray icon when the desktop has a tray. Without one the menu still exists, unshown, and
// the rest of Kivo works as before. Main thread only.
#include "Kivo/Shell/AppBuildInfo.h"
#include "Kivo/Shell/StatusMenu.h"
#include "Platform/Bundle.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QMenu;

namespace kivo {

class StatusItem final : public QObject {
public:
    // Reads the build's version and the tray image "KivoMenuBarTemplate" from `bundle`.
    // `trayAvailable` is the desktop's answer unless a test decides.
    StatusItem(const Bundle& bundle, std::string_view shortcutLabel, bool hasUpdater,
               bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable(), QObject* parent = nullptr);
    ~StatusItem() override;

    std::function<void()> onShowLauncher = [] {};
    std::function<void()> onSettings = [] {};
    std::function<void()> onCheckForUpdates = [] {};
    std::function<void()> onQuit = [] {};

    // Renames the first item after the launcher shortcut changed.
    void setShortcutLabel(std::string_view label);
    // Writes the version line again; nothing when the build has no version or the menu no line.
    void refreshVersionTitle(const AppBuildInfo& info);

    QMenu& menu() const { return *menu_; }
    // None when the desktop has no tray.
    QSystemTrayIcon* trayIcon() const { return tray_; }
    // None for roles the menu does not hold, and for the separator.
    QAction* action(StatusMenuItem::Role role) const;

private:
    void addItem(const StatusMenuItem& item);
    void run(StatusMenuItem::Role role) const;
    static QIcon trayImage(const Bundle& bundle);

    std::unique_ptr<QMenu> menu_;
    std::map<StatusMenuItem::Role, QAction*> actions_;
    QPointer<QSystemTrayIcon> tray_;
};

} // namespace kivo
