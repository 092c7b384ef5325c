#pragma once
// Switching the search model between the Menus, System and Files scopes: the switcher's next
// scope and direct choice (both remembered for the next opening), the Files shortcut of Space in
// an empty field and its way back with Backspace, and the scope an opening starts in. The model
// owns one.
#include "Kivo/Search/MenusScope.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/RunningApplication.h"

#include <functional>
#include <optional>

namespace kivo {

class ScopeSwitching {
public:
    using Scope = KivoPreferences::Scope;

    struct Services {
        KivoPreferences& preferences;
        const MenusScope& menus;
        // Puts `scope` on screen, preparing Files when it is Files.
        std::function<void(Scope)> setScope;
        // The scope Backspace returns to changed.
        std::function<void()> previousChanged;
    };

    ScopeSwitching(SearchHost& host, Services services);
    ScopeSwitching(const ScopeSwitching&) = delete;
    ScopeSwitching& operator=(const ScopeSwitching&) = delete;

    void toggle();
    void select(Scope scope);
    // True when it acted.
    bool enterFilesShortcut();
    bool leaveFilesShortcut();
    // The scope an opening starts in, with `frontApp` the app in front. An app whose menus are
    // known to be unreadable counts as no app.
    void panelDidOpen(const std::optional<RunningApplication>& frontApp);
    // The menus read for this opening hold nothing: an opening that chose Menus moves to the apps
    // and commands, keeping the query. True when it moved.
    bool menusTurnedOutUnreadable();
    // A closing returns from the Files shortcut.
    void panelDidClose();
    // Back in `scope`, as a launcher was left; not remembered, like an opening's choice.
    void restore(Scope scope);

    // The scope Backspace returns to while in the Files shortcut.
    std::optional<Scope> fileShortcutPreviousScope() const { return previous_; }

private:
    void change(Scope scope);
    void setPrevious(std::optional<Scope> scope);

    SearchHost& host_;
    Services services_;
    std::optional<Scope> previous_;
    // Menus is the opening's choice and nothing has switched since.
    bool menusChosenByOpening_ = false;
};

} // namespace kivo
