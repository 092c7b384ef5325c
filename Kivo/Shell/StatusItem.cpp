#include "Kivo/Shell/StatusItem.h"

#include "Platform/Qt/FallbackIcon.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace kivo {

using Role = StatusMenuItem::Role;

StatusItem::StatusItem(const Bundle& bundle, std::string_view shortcutLabel, bool hasUpdater, bool trayAvailable,
                       QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()) {
    const AppBuildInfo info = AppBuildInfo::fromBundle(bundle);
    std::optional<std::string> version;
    if (info.version) version = StatusMenu::versionTitle(*info.version, info.commit);
    for (const StatusMenuItem& item : StatusMenu::items(shortcutLabel, hasUpdater, version)) addItem(item);

    if (!trayAvailable) return;
    tray_ = new QSystemTrayIcon(trayImage(bundle), this);
    tray_->setToolTip(QString::fromUtf8(StatusMenu::accessibilityLabel.data(),
                                        static_cast<qsizetype>(StatusMenu::accessibilityLabel.size())));
    tray_->setContextMenu(menu_.get());
    // A plain click opens the menu too, as the icon has no action of its own.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trays that speak the status-notifier protocol report no geometry, so the pointer places it.
        if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
    });
    tray_->show();
}

// The tray refers to the menu, so it goes first.
StatusItem::~StatusItem() { delete tray_.data(); }

void StatusItem::addItem(const StatusMenuItem& item) {
    if (item.role == Role::separator) {
        menu_->addSeparator();
        return;
    }
    QAction* action = menu_->addAction(QString::fromStdString(item.title));
    action->setEnabled(item.enabled);
    if (item.key) action->setShortcut(item.key->sequence());
    const Role role = item.role;
    connect(action, &QAction::triggered, this, [this, role] { run(role); });
    actions_[role] = action;
}

void StatusItem::run(Role role) const {
    switch (role) {
    case Role::showLauncher: onShowLauncher(); return;
    case Role::settings: onSettings(); return;
    case Role::checkForUpdates: onCheckForUpdates(); return;
    case Role::quit: onQuit(); return;
    case Role::separator:
    case Role::version: return;
    }
}

QAction* StatusItem::action(Role role) const {
    auto found = actions_.find(role);
    return found == actions_.end() ? nullptr : found->second;
}

void StatusItem::setShortcutLabel(std::string_view label) {
    if (QAction* show = action(Role::showLauncher)) show->setText(QString::fromStdString(StatusMenu::showTitle(label)));
}

void StatusItem::refreshVersionTitle(const AppBuildInfo& info) {
    QAction* line = action(Role::version);
    if (!line || !info.version) return;
    line->setText(QString::fromStdString(StatusMenu::versionTitle(*info.version, info.commit)));
}

QIcon StatusItem::trayImage(const Bundle& bundle) {
    for (const char* extension : {"svg", "png"}) {
        if (auto file = bundle.resourcePath(StatusMenu::iconName, extension)) {
            QIcon icon(QString::fromStdString(file->string()));
            if (icon.isNull()) continue;
            // The desktop may tint a mask image to suit its panel, as the template image is meant to be.
            icon.setIsMask(true);
            return icon;
        }
    }
    // A tray icon without an image cannot be shown, and the menu is the only way to Settings and Quit.
    return FallbackIcon::make(FallbackIcon::Shape::application);
}

} // namespace kivo
