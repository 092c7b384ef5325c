/*
 * Builds the app's presence outside its windows in three steps the caller runs in order. The
 * constructor registers the launcher and clipboard shortcuts on one shared HotKeys, startUpdater
 * makes the updater when the bundle allows one, and installStatusItem builds the menu, which
 * offers the update check only if the updater already exists. Every callback holds a QPointer to
 * the shell, so one that fires after the shell is gone does nothing. An update notice goes to a
 * non-modal box when the user asked for the check, else to the tray, else to the run log.
 */
#include "Kivo/App/AppShell.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

namespace kivo {

AppShell::AppShell(Services services, Actions actions)
    : services_(std::move(services)),
      actions_(std::move(actions)),
      hotKeys_(std::make_unique<HotKeys>(services_.hotKeyCenter)) {
    QPointer<AppShell> self(this);
    shortcuts_ = std::make_unique<ShortcutController>(services_.preferences, ShortcutController::KeyPath::launcherShortcut,
                                                      *hotKeys_, services_.keyboardLayout);
    // The press time, when the center reports one, passes straight through to the toggle action.
    shortcuts_->action = [self](std::optional<Clock::TimePoint> pressedAt) {
        if (self) self->actions_.toggle(pressedAt);
    };
    shortcuts_->onChange = [self] {
        // Before installStatusItem there is no status item, so a label change is dropped;
        // installStatusItem reads the current label itself when it builds the item.
        if (self && self->statusItem_) self->statusItem_->setShortcutLabel(self->shortcuts_->label());
    };
    // The callbacks are in place before restore() registers the saved shortcut.
    shortcuts_->restore();
    clipboardShortcuts_ = std::make_unique<ShortcutController>(
        services_.preferences, ShortcutController::KeyPath::clipboardShortcut, *hotKeys_, services_.keyboardLayout);
    // The press time is ignored here, and this controller gets no onChange, since the status item
    // shows only the launcher's label.
    clipboardShortcuts_->action = [self](std::optional<Clock::TimePoint>) {
        if (self) self->actions_.showClipboard();
    };
    clipboardShortcuts_->restore();
    // A stolen hot key fails silently otherwise; the settings window keeps the error as well.
    for (const ShortcutController* controller : {shortcuts_.get(), clipboardShortcuts_.get()})
        if (const auto notice = controller->registrationNotice()) {
            // Each controller that could not register prints one line, through printNotice when
            // given, else to standard error.
            if (services_.printNotice)
                services_.printNotice(*notice);
            else
                std::fprintf(stderr, "%s\n", notice->c_str());
        }
    // Built after both restore() calls, so the line reflects which hot keys actually registered.
    if (services_.printReady) services_.printReady(readyLine());
}

std::string AppShell::readyLine() const {
    const auto opener = [](const ShortcutController& controller, const char* command) {
        // With a registered hot key this gives its label; without one it gives the command, for
        // example "kivo --toggle" for the launcher.
        return controller.hotKey() ? controller.label() : std::string("kivo ") + command;
    };
    return "Kivo is running: " + opener(*shortcuts_, "--toggle") + " opens the launcher, " +
           opener(*clipboardShortcuts_, "--clipboard") +
           " the clipboard history; Ctrl+Q in the open panel quits, or Ctrl+C here.";
}

AppShell::~AppShell() = default;

void AppShell::startUpdater() {
    // A null result leaves updater_ empty: no notices, and installStatusItem then leaves out the
    // update check.
    updater_ = Updater::fromBundle(services_.bundle, services_.http, services_.updates);
    if (!updater_) return;
    QPointer<AppShell> self(this);
    // Set before start() so a notice raised at once still reaches tell().
    updater_->onNotice = [self](const Updater::Notice& notice) {
        if (self) self->tell(notice);
    };
    updater_->start();
}

void AppShell::tell(const Updater::Notice& notice) {
    const QString title = QString::fromStdString(notice.title);
    QString message = QString::fromStdString(notice.message);
    // A link goes after a blank line, as plain text the box lets the user select.
    if (notice.link) message += QStringLiteral("\n\n") + QString::fromStdString(notice.link->string());
    if (notice.userInitiated) {
        // Not modal: a nested event loop here would stall the panel and the hot keys behind it.
        auto* box = new QMessageBox(notice.kind == Updater::Notice::Kind::failed ? QMessageBox::Warning
                                                                                 : QMessageBox::Information,
                                    title, message);
        // The box has no parent, so it deletes itself when closed rather than being owned by the
        // shell.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // While the updater's dialog is up Kivo is a regular app, as with the settings window.
        services_.activation.updateWillShow();
        QPointer<AppShell> self(this);
        connect(box, &QMessageBox::finished, this, [self] {
            if (self) self->services_.activation.updateDidEnd();
        });
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        box->show();
        return;
    }
    // The tray is used only once the status item exists and it has a tray icon.
    if (QSystemTrayIcon* tray = statusItem_ ? statusItem_->trayIcon() : nullptr) {
        tray->showMessage(title, message);
        return;
    }
    // With neither a dialog nor a tray, the title and message are only written to the run log.
    services_.log.run.notice("%{public}s: %{public}s", notice.title, message.toStdString());
}

void AppShell::installStatusItem() {
    // The menu's update entry depends on updater_ being set now; a missing trayAvailable hook
    // counts as no tray.
    statusItem_ = std::make_unique<StatusItem>(services_.bundle, shortcuts_->label(), updater_ != nullptr,
                                               services_.trayAvailable && services_.trayAvailable());
    QPointer<AppShell> self(this);
    // Unlike the hot key, the menu never hides a panel that is already shown.
    statusItem_->onShowLauncher = [self] {
        if (self) self->actions_.showLauncher();
    };
    statusItem_->onSettings = [self] {
        if (self) self->actions_.showSettings();
    };
    statusItem_->onCheckForUpdates = [self] {
        // A menu made without an updater has no update check to call this; the null check still
        // guards it.
        if (self && self->updater_) self->updater_->checkForUpdates();
    };
    statusItem_->onQuit = [self] {
        if (self) self->actions_.quit();
    };
}

} // namespace kivo
