#include "Kivo/Search/ScopeSwitching.h"

#include "Kivo/Search/SearchModel.h"

#include <algorithm>

namespace kivo {

ScopeSwitching::ScopeSwitching(SearchModel& model) : model_(model) {}

void ScopeSwitching::setPrevious(std::optional<Scope> scope) {
    if (previous_ == scope) return;
    previous_ = scope;
    emit model_.fileShortcutPreviousScopeChanged();
}

void ScopeSwitching::change(Scope scope) {
    model_.assign(model_.scope_, scope, &SearchModel::scopeChanged);
    if (model_.scope_ == Scope::files) model_.prepareFiles();
    model_.answers_.forgetLast();
    model_.setQuery("");
}

void ScopeSwitching::toggle() {
    const auto& all = KivoPreferences::allScopes;
    const auto at = std::find(all.begin(), all.end(), model_.scope_);
    const Scope next = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
    // A pending return from the Files shortcut is abandoned.
    setPrevious(std::nullopt);
    model_.services_.preferences.rememberScope(next);
    change(next);
}

void ScopeSwitching::select(Scope scope) {
    if (scope == model_.scope_ && !previous_) return;
    setPrevious(std::nullopt);
    model_.services_.preferences.rememberScope(scope);
    change(scope);
}

bool ScopeSwitching::enterFilesShortcut() {
    if (!model_.query_.empty() || model_.scope_ == Scope::files) return false;
    setPrevious(model_.scope_);
    change(Scope::files);
    return true;
}

bool ScopeSwitching::leaveFilesShortcut() {
    if (!model_.query_.empty() || model_.scope_ != Scope::files || !previous_) return false;
    const Scope back = *previous_;
    setPrevious(std::nullopt);
    change(back);
    return true;
}

void ScopeSwitching::panelDidOpen(const std::optional<RunningApplication>& frontApp) {
    setPrevious(std::nullopt);
    model_.assign(model_.scope_, model_.services_.preferences.scopeOnOpen(frontApp.has_value()),
                  &SearchModel::scopeChanged);
    if (model_.scope_ == Scope::files) model_.prepareFiles();
}

void ScopeSwitching::panelDidClose() {
    if (!previous_) return;
    model_.assign(model_.scope_, *previous_, &SearchModel::scopeChanged);
    setPrevious(std::nullopt);
}

} // namespace kivo
