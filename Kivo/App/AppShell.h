#pragma once
// Kivo's presence outside its windows: the two global shortcuts, the update check with what it
// tells the user, and the status item's menu. Each piece is made at its step of the launch, so
// the order the delegate runs them in stays its own. Main thread only.
#include "Kivo/Runner/Log.h"
#include "Kivo/Settings/AppActivation.h"
#include "Kivo/Shell/HotKeys.h"
#include "Kivo/Shell/ShortcutController.h"
#include "Kivo/Shell/StatusItem.h"
#include "Kivo/Shell/Updater.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Bundle.h"
#include "Platform/HotKeyCenter.h"
#include "Platform/HttpClient.h"
#include "Platform/KeyboardLayout.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace kivo {

class AppShell final : public QObject {
public:
    struct Services {
        KivoPreferences& preferences;
        HotKeyCenter& hotKeyCenter;
        const KeyboardLayout& keyboardLayout;
        // Prints a line for the user on the terminal; none writes it to standard error.
        std::function<void(const std::string&)> printNotice;
        // Prints readyLine() once the shortcuts are registered; none prints nothing.
        std::function<void(const std::string&)> printReady;
        const Bundle& bundle;
        std::shared_ptr<HttpClient> http;
        Updater::Services updates;
        // Whether the desktop has a tray; none: it has none.
        std::function<bool()> trayAvailable = {};
        // Switched while an update dialog is up.
        AppActivation& activation;
        // Where a notice goes when there is neither a dialog nor a tray to show it.
        const Log& log;
    };
    // What the shortcuts and the menu ask of the app.
    struct Actions {
        // The launcher shortcut, pressed when the center tells, else as it is handled.
        std::function<void(std::optional<Clock::TimePoint> pressedAt)> toggle;
        std::function<void()> showClipboard;
        std::function<void()> showLauncher;
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    // Registers both shortcuts, reporting one another program holds.
    AppShell(Services services, Actions actions);
    ~AppShell() override;

    ShortcutController& shortcuts() const { return *shortcuts_; }
    // What opens Kivo now and how to quit it, for the terminal it was started from: a shortcut
    // that another program holds is replaced by the command that does its work.
    std::string readyLine() const;
    ShortcutController& clipboardShortcuts() const { return *clipboardShortcuts_; }
    // None when the bundle names no update feed, and before startUpdater.
    Updater* updater() const { return updater_.get(); }
    // None before installStatusItem.
    StatusItem* statusItem() const { return statusItem_.get(); }

    void startUpdater();
    // After the updater: the menu offers the update check only when there is one.
    void installStatusItem();

private:
    void tell(const Updater::Notice& notice);

    Services services_;
    Actions actions_;
    std::unique_ptr<HotKeys> hotKeys_;
    std::unique_ptr<ShortcutController> shortcuts_;
    std::unique_ptr<ShortcutController> clipboardShortcuts_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<StatusItem> statusItem_;
};

} // namespace kivo
