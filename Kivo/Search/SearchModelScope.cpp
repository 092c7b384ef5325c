// Switching between the Menus, Mac and Files scopes, and the search field's text.
#include "Kivo/Search/SearchModel.h"

#include "Platform/Text.h"

#include <algorithm>

namespace kivo {

void SearchModel::changeScope(Scope scope) {
    assign(scope_, scope, &SearchModel::scopeChanged);
    if (scope_ == Scope::files) prepareFiles();
    answers_.forgetLast();
    setQuery("");
}

void SearchModel::toggleScope() {
    const auto& all = KivoPreferences::allScopes;
    const auto at = std::find(all.begin(), all.end(), scope_);
    const Scope next = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
    // A pending return from the Files shortcut is abandoned.
    assign(fileShortcutPreviousScope_, std::optional<Scope>(), &SearchModel::fileShortcutPreviousScopeChanged);
    services_.preferences.rememberScope(next);
    changeScope(next);
}

void SearchModel::selectScope(Scope scope) {
    if (scope == scope_ && !fileShortcutPreviousScope_) return;
    assign(fileShortcutPreviousScope_, std::optional<Scope>(), &SearchModel::fileShortcutPreviousScopeChanged);
    services_.preferences.rememberScope(scope);
    changeScope(scope);
}

void SearchModel::setSearchText(const QString& value) {
    std::string text = value.toStdString();
    if (text == query_) return;
    // A space typed between the words of a file query starts no new search.
    if (scope_ == Scope::files && text::trimmed(text) == text::trimmed(query_)) {
        assign(query_, std::move(text), &SearchModel::queryChanged);
        return;
    }
    setQuery(std::move(text));
}

bool SearchModel::enterFilesShortcut() {
    if (!query_.empty() || scope_ == Scope::files) return false;
    assign(fileShortcutPreviousScope_, std::optional<Scope>(scope_), &SearchModel::fileShortcutPreviousScopeChanged);
    changeScope(Scope::files);
    return true;
}

bool SearchModel::leaveFilesShortcut() {
    if (!query_.empty() || scope_ != Scope::files || !fileShortcutPreviousScope_) return false;
    const Scope previous = *fileShortcutPreviousScope_;
    assign(fileShortcutPreviousScope_, std::optional<Scope>(), &SearchModel::fileShortcutPreviousScopeChanged);
    changeScope(previous);
    return true;
}

} // namespace kivo
