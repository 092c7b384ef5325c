/*
 * Builds each banner from a fixed table of texts, icon, button and action per kind, then fills in
 * what depends on the moment: the permission title from the app name, and the no-matches title and
 * button from the scope and the destination. rowOf is the one lookup behind defaultDetail,
 * actionOf and make. The colour getters return fixed values whatever the palette.
 */
#include "Kivo/Launcher/FeedbackBanner.h"

#include "Kivo/Launcher/ScopeLooks.h"

#include <iterator>

namespace kivo {

namespace {

using Kind = FeedbackBanner::Kind;
using Action = FeedbackBanner::Action;
using Scope = KivoPreferences::Scope;

// The no-matches title comes from the scope's look, so the table row leaves it empty.
QString noMatchesTitle(Scope scope) { return QString::fromUtf8(ScopeLook::of(scope).noMatchesTitle); }

// What each kind says and does. The permission title and the no-matches title and button
// depend on the moment and are made in make().
struct KindRow {
    Kind kind;
    const char* detail;
    Action action;
    // Empty for permission and noMatches, whose titles make() writes.
    const char* title;
    const char* symbol;
    const char* buttonLabel;
    const char* buttonAccessibilityLabel;  // null: the button label
    const char* buttonAccessibilityHint;
};

// rowOf searches by kind, so the order matters only for its fallback: a kind with no row gets the
// last one, here noMatches.
constexpr KindRow kindRows[] = {
    {Kind::permission, "Kivo reads menus through the desktop’s accessibility support.", Action::openMenuSettings, "",
     "app", "Grant", "Grant Accessibility access", "Turn on accessibility support, then reopen the launcher."},
    {Kind::fileSetup, "Search file names in folders you select", Action::chooseFileFolders, "Choose folders to search",
     "doc.text.magnifyingglass", "Choose Folders\u2026", nullptr, "Select the folders Kivo may search."},
    {Kind::fileAccess, "Choose unavailable folders again, or remove them.", Action::reviewFileAccess,
     "Review search folders", "doc.text.magnifyingglass", "Review Access", nullptr,
     "Review unavailable folders in Settings."},
    {Kind::fileSearch, "Ovix then sees the names, folders, sizes, and dates of your files.", Action::searchFilesWithOvix,
     "Find a file by what it is", "doc.text.magnifyingglass", "Turn On", "Turn on file search with Ovix",
     "File names then go to Ovix."},
    {Kind::noMatches, "Try another phrase, or search a different scope.", Action::toggleScope, "", "magnifyingglass", "",
     nullptr, "Tab from search also switches scope."},
};

const KindRow& rowOf(Kind kind) {
    for (const KindRow& row : kindRows)
        if (row.kind == kind) return row;
    // Reached only for a kind missing from the table.
    return kindRows[std::size(kindRows) - 1];
}

} // namespace

QString FeedbackBanner::defaultDetail(Kind kind) { return QString::fromUtf8(rowOf(kind).detail); }

Action FeedbackBanner::actionOf(Kind kind) { return rowOf(kind).action; }

FeedbackBanner FeedbackBanner::make(Kind kind, const QString& appName, Scope scope, const QString& destination,
                                    const std::optional<QString>& detailOverride) {
    const KindRow& row = rowOf(kind);
    FeedbackBanner banner;
    banner.kind = kind;
    // A present override replaces the table's detail even when it is an empty string.
    banner.detail = detailOverride.value_or(defaultDetail(kind));
    banner.action = row.action;
    // Only fileSearch and noMatches send focus back to the search field.
    banner.refocusesSearch = kind == Kind::fileSearch || kind == Kind::noMatches;
    // Every kind has a button except noMatches in a scope whose look offers no other scope; the
    // button fields then stay empty.
    banner.hasButton = kind != Kind::noMatches || ScopeLook::of(scope).offersAnotherScope;
    banner.title = QString::fromUtf8(row.title);
    banner.symbol = QString::fromUtf8(row.symbol);
    if (banner.hasButton) {
        banner.buttonLabel = QString::fromUtf8(row.buttonLabel);
        // A null accessibility label reads out the visible label; fileSetup's button is read as
        // its label.
        banner.buttonAccessibilityLabel =
            row.buttonAccessibilityLabel ? QString::fromUtf8(row.buttonAccessibilityLabel) : banner.buttonLabel;
        banner.buttonAccessibilityHint = QString::fromUtf8(row.buttonAccessibilityHint);
    }
    if (kind == Kind::permission) {
        // With appName "Editor" the title is "Enable Editor commands".
        banner.title = QStringLiteral("Enable ") + appName + QStringLiteral(" commands");
        banner.showsAppIcon = true;
    } else if (kind == Kind::noMatches) {
        banner.title = noMatchesTitle(scope);
        // The table gives noMatches an empty button label; the destination scope's name fills both
        // labels, and the keycap is added, while the table's hint stays.
        if (banner.hasButton) {
            banner.buttonLabel = destination;
            banner.buttonKeycap = QStringLiteral("\u21E5");
            banner.buttonAccessibilityLabel = destination;
        }
    }
    return banner;
}

// Fixed colours; the badge border is white at 25% opacity.
QColor FeedbackBanner::detailColor() { return QColor(189, 201, 207); }
QColor FeedbackBanner::symbolColor() { return QColor(183, 199, 208); }
QColor FeedbackBanner::badgeFill() { return QColor(38, 61, 73); }
QColor FeedbackBanner::badgeBorder() { return QColor::fromRgbF(1, 1, 1, 0.25f); }

} // namespace kivo
