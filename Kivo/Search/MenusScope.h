#pragma once
// The Menus scope of the search model: which app it lists, reading that app's menus once per
// opening, the store of earlier reads, reading ahead on activation, and the way to accessibility
// trust. The model owns one and searches its source while the scope is on screen.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Search/MenuLoader.h"
#include "Kivo/Search/MenuState.h"
#include "Kivo/Search/SearchHost.h"
#include "Kivo/Search/SearchSource.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Accessibility.h"
#include "Platform/Clock.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace kivo {

class MenusScope final : public QObject {
    Q_OBJECT

public:
    struct Services {
        KivoPreferences& preferences;
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        const Clock& clock;
        Accessibility* accessibility;  // none: no menus are read
        std::function<bool()> hasAccessibilityPermission;
        std::function<std::optional<QIcon>(const RunningApplication&)> appIcon;
        std::function<std::optional<QColor>(const QIcon&)> accentColor;
        std::function<void(std::function<void(const std::string&)> told)> grantAccessibility;
        // The menus read for this opening came in; `unreadable` when they hold nothing.
        std::function<void(bool unreadable)> onRead;
    };

    // How long one read of an app's menus may take; a slower app gives what was read by then.
    static constexpr Seconds readBudget{5};

    MenusScope(SearchHost& host, Services services, QObject* parent = nullptr);

    const std::optional<RunningApplication>& menuApp() const { return app_; }
    const std::string& menuAppName() const { return appName_; }
    const MenuState& menuState() const { return state_; }
    const std::optional<QIcon>& menuAppIcon() const { return appIcon_; }
    const std::optional<QColor>& menuAppColor() const { return appColor_; }
    const SearchSource& source() const { return source_; }
    // Every menu command read for the target app, data items included.
    const std::shared_ptr<const CommandIndex>& menuIndex() const { return source_.index; }
    const std::map<std::int32_t, std::vector<Command>>& prefetchedMenus() const { return loader_.prefetchedMenus(); }
    // What the last grant said; none before one.
    const std::optional<std::string>& accessibilityGrantMessage() const { return grantMessage_; }

    // Points the scope at `app` and reads its menus in the background; menus read earlier for
    // the same process are searchable at once meanwhile.
    void read(const std::optional<RunningApplication>& app);
    void cancelRead() { loader_.cancelRead(); }
    // A new assistant client or "hideMenuData" applies to the menus already read.
    void refreshSource();
    // Another app became active: its menus are read after a moment and kept for the next opening.
    void prefetchMenus(const RunningApplication& app);
    // The menu settings changed: the read-ahead stops and earlier reads are forgotten.
    void menuReadingChanged() { loader_.forget(); }
    // "prefetchMenus" was turned off.
    void cancelMenuPrefetch() { loader_.cancelPrefetch(); }
    // Asks for accessibility trust, else grants it the desktop's way; `told` also gets the
    // sentence that says what happened or what to do.
    void grantAccessibility(std::function<void(const std::string&)> told = {});
    void openMenuSettings() { grantAccessibility(); }
    // The id a menu read passes for the app: its bundle identifier, else its name, else "pid" + pid.
    static std::string appID(const RunningApplication& app);

signals:
    void menuAppNameChanged();
    void menuStateChanged();
    void menuAppChanged();  // the icon or its colour
    void accessibilityGrantMessageChanged();

private:
    void setState(MenuState state);
    void use(std::vector<Command> commands, MenuRead::Outcome outcome = MenuRead::Outcome::read);

    SearchHost& host_;
    Services services_;
    std::optional<RunningApplication> app_;
    std::string appName_;
    MenuState state_ = MenuState::unavailable();
    std::optional<QIcon> appIcon_;
    std::optional<QColor> appColor_;
    SearchSource source_;
    std::optional<std::string> grantMessage_;
    // After the services it reads through.
    MenuLoader loader_;
};

} // namespace kivo
