#include "Kivo/Launcher/LauncherFeedback.h"

#include "Kivo/Launcher/LauncherHeader.h"
#include "Kivo/Search/SearchModel.h"

namespace kivo {

LauncherFeedback::Inputs LauncherFeedback::inputs(const SearchModel& model, const KivoPreferences& preferences,
                                                  bool canSearchFilesWithOvix) {
    Inputs inputs;
    inputs.query = model.query();
    inputs.rowCount = model.results().resultRows().size() + (model.results().clipboardRow() ? 1 : 0);
    inputs.scope = model.scope();
    inputs.menuState = model.menus().menuState();
    inputs.menuAppName = model.menus().menuAppName();
    inputs.isIndexingFiles = model.files().isIndexingFiles();
    inputs.hasFileFolderFailures = !model.files().fileFolderFailures().empty();
    inputs.ovixWaiting = model.results().ovix().getIf<OvixState::Waiting>() != nullptr;
    if (const auto* failed = model.results().ovix().getIf<OvixState::Failed>()) inputs.ovixFailure = failed->message;
    inputs.fileSearchSetupCompleted = preferences.fileSearchSetupCompleted();
    inputs.hasFileSearchPaths = !preferences.fileSearchPaths().empty();
    inputs.accessibilityGrantMessage = model.menus().accessibilityGrantMessage();
    inputs.offersFileSearch = inputs.fileSearchSetupCompleted && inputs.hasFileSearchPaths &&
                              !inputs.isIndexingFiles && canSearchFilesWithOvix &&
                              !preferences.searchFilesWithOvix();
    return inputs;
}

std::optional<LauncherFeedback::Kind> LauncherFeedback::launcherFeedback(const Inputs& inputs) {
    if (inputs.shownRowCount() > 0) return std::nullopt;
    switch (inputs.scope) {
    case Scope::menus:
        if (inputs.menuState.is<MenuState::NeedsPermission>()) return Kind::permission;
        if (!inputs.menuState.is<MenuState::Ready>()) return std::nullopt;
        // The status line says why nothing can match.
        if (inputs.menuState.getIf<MenuState::Ready>()->count == 0) return std::nullopt;
        break;
    case Scope::files:
        // These banners stand for the whole scope, so they show over an empty query too.
        if (!inputs.fileSearchSetupCompleted || !inputs.hasFileSearchPaths) return Kind::fileSetup;
        if (inputs.isIndexingFiles) return std::nullopt;
        if (inputs.hasFileFolderFailures) return Kind::fileAccess;
        if (inputs.offersFileSearch) return Kind::fileSearch;
        break;
    case Scope::commands: break;
    }
    if (inputs.query.empty()) return std::nullopt;
    // The progress line speaks while the assistant may still find something.
    if (inputs.ovixWaiting) return std::nullopt;
    return Kind::noMatches;
}

std::optional<QString> LauncherFeedback::launcherMessage(const Inputs& inputs) {
    if (inputs.shownRowCount() > 0 || inputs.scope != Scope::menus) return std::nullopt;
    if (inputs.menuState.is<MenuState::Unavailable>()) return QStringLiteral("No app to read menus from");
    if (const auto* ready = inputs.menuState.getIf<MenuState::Ready>(); ready && ready->count == 0) {
        const QString app = QString::fromStdString(inputs.menuAppName);
        switch (ready->outcome) {
        case MenuRead::Outcome::noAnswer:
            return QStringLiteral("Couldn\u2019t read the menus of ") + app +
                   QStringLiteral(": the accessibility bus did not answer");
        case MenuRead::Outcome::outOfTime: return app + QStringLiteral(" did not answer in time");
        case MenuRead::Outcome::read: break;
        }
        return app + QStringLiteral(" has no menus Kivo can read");
    }
    if (inputs.menuState.is<MenuState::Reading>() && !inputs.query.empty())
        return QStringLiteral("Reading the menus of ") + QString::fromStdString(inputs.menuAppName) +
               QStringLiteral("\u2026");
    return std::nullopt;
}

FeedbackBanner LauncherFeedback::banner(Kind kind, const Inputs& inputs,
                                        const std::optional<std::string>& fileSelectionError) {
    const QString appName = QString::fromStdString(inputs.menuAppName);
    const QString destination = LauncherHeader::scopeName(LauncherHeader::nextScope(inputs.scope), appName);
    std::optional<QString> detail;
    if (kind == Kind::fileSetup && fileSelectionError) detail = QString::fromStdString(*fileSelectionError);
    if (kind == Kind::permission && inputs.accessibilityGrantMessage)
        detail = QString::fromStdString(*inputs.accessibilityGrantMessage);
    // Nothing matched here, and the assistant, which might have found something, did not say.
    if (kind == Kind::noMatches && inputs.ovixFailure) detail = QString::fromStdString(*inputs.ovixFailure);
    return FeedbackBanner::make(kind, appName, inputs.scope, destination, detail);
}

} // namespace kivo
