// The search field's text, and the scope operations the views call, which ScopeSwitching does.
#include "Kivo/Search/SearchModel.h"

#include "Platform/Text.h"

namespace kivo {

void SearchModel::toggleScope() { scopes_->toggle(); }

void SearchModel::selectScope(Scope scope) { scopes_->select(scope); }

bool SearchModel::enterFilesShortcut() { return scopes_->enterFilesShortcut(); }

bool SearchModel::leaveFilesShortcut() { return scopes_->leaveFilesShortcut(); }

std::optional<SearchModel::Scope> SearchModel::fileShortcutPreviousScope() const {
    return scopes_->fileShortcutPreviousScope();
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

} // namespace kivo
