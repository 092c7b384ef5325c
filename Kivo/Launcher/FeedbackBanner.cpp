#include "Kivo/Launcher/FeedbackBanner.h"

namespace kivo {

namespace {

using Kind = FeedbackBanner::Kind;
using Action = FeedbackBanner::Action;
using Scope = KivoPreferences::Scope;

QString noMatchesTitle(Scope scope) {
    switch (scope) {
    case Scope::menus: return QStringLiteral("No matching commands");
    case Scope::commands: return QStringLiteral("No matching apps or commands");
    case Scope::files: return QStringLiteral("No matching files");
    }
    return {};
}

} // namespace

QString FeedbackBanner::defaultDetail(Kind kind) {
    switch (kind) {
    case Kind::permission: return QStringLiteral("Allow Kivo in Accessibility settings.");
    case Kind::fileSetup: return QStringLiteral("Search file names in folders you select");
    case Kind::fileAccess: return QStringLiteral("Choose unavailable folders again, or remove them.");
    case Kind::fileSearch: return QStringLiteral("Ovix then sees the names, folders, sizes, and dates of your files.");
    case Kind::noMatches: return QStringLiteral("Try another phrase, or search a different scope.");
    }
    return {};
}

Action FeedbackBanner::actionOf(Kind kind) {
    switch (kind) {
    case Kind::permission: return Action::openMenuSettings;
    case Kind::fileSetup: return Action::chooseFileFolders;
    case Kind::fileAccess: return Action::reviewFileAccess;
    case Kind::fileSearch: return Action::searchFilesWithOvix;
    case Kind::noMatches: return Action::toggleScope;
    }
    return Action::toggleScope;
}

FeedbackBanner FeedbackBanner::make(Kind kind, const QString& appName, Scope scope, const QString& destination,
                                    const std::optional<QString>& detailOverride) {
    FeedbackBanner banner;
    banner.kind = kind;
    banner.detail = detailOverride.value_or(defaultDetail(kind));
    banner.action = actionOf(kind);
    banner.refocusesSearch = kind == Kind::fileSearch || kind == Kind::noMatches;
    banner.hasButton = true;
    switch (kind) {
    case Kind::permission:
        banner.title = QStringLiteral("Enable ") + appName + QStringLiteral(" commands");
        banner.showsAppIcon = true;
        banner.symbol = QStringLiteral("app");
        banner.buttonLabel = QStringLiteral("Grant");
        banner.buttonAccessibilityLabel = QStringLiteral("Grant Accessibility access");
        banner.buttonAccessibilityHint = QStringLiteral("Enable Kivo, then reopen the launcher.");
        break;
    case Kind::fileSetup:
        banner.title = QStringLiteral("Choose folders to search");
        banner.symbol = QStringLiteral("doc.text.magnifyingglass");
        banner.buttonLabel = QStringLiteral("Choose Folders\u2026");
        banner.buttonAccessibilityLabel = banner.buttonLabel;
        banner.buttonAccessibilityHint = QStringLiteral("Select the folders Kivo may search.");
        break;
    case Kind::fileAccess:
        banner.title = QStringLiteral("Review search folders");
        banner.symbol = QStringLiteral("doc.text.magnifyingglass");
        banner.buttonLabel = QStringLiteral("Review Access");
        banner.buttonAccessibilityLabel = banner.buttonLabel;
        banner.buttonAccessibilityHint = QStringLiteral("Review unavailable folders in Settings.");
        break;
    case Kind::fileSearch:
        banner.title = QStringLiteral("Find a file by what it is");
        banner.symbol = QStringLiteral("doc.text.magnifyingglass");
        banner.buttonLabel = QStringLiteral("Turn On");
        banner.buttonAccessibilityLabel = QStringLiteral("Turn on file search with Ovix");
        banner.buttonAccessibilityHint = QStringLiteral("File names then go to Ovix.");
        break;
    case Kind::noMatches:
        banner.title = noMatchesTitle(scope);
        banner.symbol = QStringLiteral("magnifyingglass");
        banner.hasButton = scope != Scope::files;
        if (banner.hasButton) {
            banner.buttonLabel = destination;
            banner.buttonKeycap = QStringLiteral("\u21E5");
            banner.buttonAccessibilityLabel = destination;
            banner.buttonAccessibilityHint = QStringLiteral("Tab from search also switches scope.");
        }
        break;
    }
    return banner;
}

QColor FeedbackBanner::detailColor() { return QColor(189, 201, 207); }
QColor FeedbackBanner::symbolColor() { return QColor(183, 199, 208); }
QColor FeedbackBanner::badgeFill() { return QColor(38, 61, 73); }
QColor FeedbackBanner::badgeBorder() { return QColor::fromRgbF(1, 1, 1, 0.25f); }

} // namespace kivo
