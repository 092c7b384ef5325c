#include "Kivo/Launcher/LauncherActions.h"

#include "Kivo/Launcher/HeaderKeyHandler.h"
#include "Kivo/Search/SearchModel.h"

#include <utility>

namespace kivo {

namespace {

using BannerKind = FeedbackBanner::Kind;

const ResultRow* actionRowAt(const std::vector<ResultRow>& rows, qint64 index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

} // namespace

LauncherActions::LauncherActions(SearchModel& model, KivoPreferences& preferences,
                                 std::function<LauncherFeedback::Inputs()> inputs, QObject* parent)
    : QObject(parent), model_(model), preferences_(preferences), inputs_(std::move(inputs)) {}

bool LauncherActions::keyPressed(const KeyEvent& event) { return HeaderKeyHandler(*this).keyPressed(event); }

bool LauncherActions::keyPressed(int key, int modifiers, const QString& text, bool isAutoRepeat) {
    return keyPressed(KeyEvent::fromQt(key, Qt::KeyboardModifiers(modifiers), text, isAutoRepeat));
}

void LauncherActions::submit() { HeaderKeyHandler(*this).submit(); }

void LauncherActions::runFeedback(BannerKind kind) {
    switch (kind) {
    case BannerKind::permission:
        // The launcher stays, and its banner shows what the grant did. A settings program that
        // opens takes the focus, and the launcher goes then as it always does.
        onOpenMenuSettings();
        break;
    case BannerKind::fileSetup: onChooseFileFolders(); break;
    case BannerKind::fileAccess: onReviewFileAccess(); break;
    case BannerKind::fileSearch:
        preferences_.setSearchFilesWithOvix(true);
        onPrepareFiles();
        model_.setQuery(model_.query());
        emit searchFocusRequested();
        break;
    case BannerKind::noMatches:
        model_.scopes().toggle();
        emit searchFocusRequested();
        break;
    }
}

void LauncherActions::feedbackEscape() {
    emit searchFocusRequested();
    if (!model_.query().empty())
        model_.setQuery("");
    else
        onClose();
}

void LauncherActions::clickRow(qint64 index) {
    if (index < 0 || static_cast<std::size_t>(index) >= shownRowCount()) return;
    const ResultRow row = model_.results().rows()[static_cast<std::size_t>(index)];
    onRun(row, row.command.kind() == Command::Kind::folder);
}

bool LauncherActions::queryIsEmpty() const { return model_.query().empty(); }

std::size_t LauncherActions::shownRowCount() const { return inputs_().shownRowCount(); }

KivoPreferences::Scope LauncherActions::scope() const { return model_.scope(); }

std::optional<BannerKind> LauncherActions::feedback() const { return LauncherFeedback::launcherFeedback(inputs_()); }

void LauncherActions::moveSelection(int step) { model_.results().moveSelection(step); }

void LauncherActions::runSelected(bool alternate) {
    const std::vector<ResultRow> rows = model_.results().rows();
    if (const ResultRow* row = actionRowAt(rows, model_.results().selection())) onRun(*row, alternate);
}

void LauncherActions::runSelectedOnceListed() { model_.runs().runSelectedOnceListed(); }

void LauncherActions::runShownRow(std::size_t index, bool alternate) {
    const std::vector<ResultRow> rows = model_.results().rows();
    if (index < shownRowCount()) onRun(rows[index], alternate);
}

void LauncherActions::toggleScope() { model_.scopes().toggle(); }

bool LauncherActions::enterFilesShortcut() { return model_.scopes().enterFilesShortcut(); }

void LauncherActions::clearQuery() { model_.setQuery(""); }

bool LauncherActions::closePreview() { return onClosePreview(); }

void LauncherActions::close() { onClose(); }

void LauncherActions::focusFeedback() { emit feedbackFocusRequested(); }

} // namespace kivo
