#include "Kivo/Search/ScopeSwitching.h"

#include "Kivo/Search/AssistantRequests.h"

#include <algorithm>

namespace kivo {

ScopeSwitching::ScopeSwitching(SearchHost& host, Services services) : host_(host), services_(std::move(services)) {}

void ScopeSwitching::setPrevious(std::optional<Scope> scope) {
    if (previous_ == scope) return;
    previous_ = scope;
    services_.previousChanged();
}

void ScopeSwitching::change(Scope scope) {
    menusChosenByOpening_ = false;
    services_.setScope(scope);
    host_.questions().answers().forgetLast();
    host_.setQuery("");
}

void ScopeSwitching::toggle() {
    const auto& all = KivoPreferences::allScopes;
    const auto at = std::find(all.begin(), all.end(), host_.scope());
    const Scope next = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
    // A pending return from the Files shortcut is abandoned.
    setPrevious(std::nullopt);
    services_.preferences.rememberScope(next);
    change(next);
}

void ScopeSwitching::select(Scope scope) {
    if (scope == host_.scope() && !previous_) return;
    setPrevious(std::nullopt);
    services_.preferences.rememberScope(scope);
    change(scope);
}

bool ScopeSwitching::enterFilesShortcut() {
    if (!host_.query().empty() || host_.scope() == Scope::files) return false;
    setPrevious(host_.scope());
    change(Scope::files);
    return true;
}

bool ScopeSwitching::leaveFilesShortcut() {
    if (!host_.query().empty() || host_.scope() != Scope::files || !previous_) return false;
    const Scope back = *previous_;
    setPrevious(std::nullopt);
    change(back);
    return true;
}

void ScopeSwitching::panelDidOpen(const std::optional<RunningApplication>& frontApp) {
    setPrevious(std::nullopt);
    // Many windows on this desktop expose no menus (terminals, many toolkits), and without the
    // accessibility bus none do: opening over such an app in Menus would show an empty list, so
    // it counts as no target app. Menus still shows why once chosen.
    const MenuState& menus = services_.menus.menuState();
    const MenuState::Ready* read = menus.getIf<MenuState::Ready>();
    const bool readable = frontApp.has_value() && !menus.is<MenuState::NeedsPermission>() && !(read && read->count == 0);
    services_.setScope(services_.preferences.scopeOnOpen(readable));
    menusChosenByOpening_ = host_.scope() == Scope::menus;
}

bool ScopeSwitching::menusTurnedOutUnreadable() {
    if (!menusChosenByOpening_ || host_.scope() != Scope::menus) return false;
    menusChosenByOpening_ = false;
    // Like the opening's own choice, this is not remembered.
    services_.setScope(Scope::commands);
    host_.questions().answers().forgetLast();
    host_.setQuery(host_.query());
    return true;
}

void ScopeSwitching::restore(Scope scope) {
    setPrevious(std::nullopt);
    menusChosenByOpening_ = false;
    services_.setScope(scope);
}

void ScopeSwitching::panelDidClose() {
    menusChosenByOpening_ = false;
    if (!previous_) return;
    services_.setScope(*previous_);
    setPrevious(std::nullopt);
}

} // namespace kivo
