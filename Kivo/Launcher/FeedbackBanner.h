#pragma once
// The banner the launcher shows in place of its results when it has nothing useful to list:
// which texts, icon and button each kind of banner has, and what its button does. The view
// draws it from these values and holds no logic of its own.
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

namespace kivo {

class FeedbackBanner {
    Q_GADGET
    Q_PROPERTY(kivo::FeedbackBanner::Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // The texts as one, read out for the banner.
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)
    Q_PROPERTY(bool showsAppIcon MEMBER showsAppIcon CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(bool hasButton MEMBER hasButton CONSTANT)
    Q_PROPERTY(QString buttonLabel MEMBER buttonLabel CONSTANT)
    Q_PROPERTY(QString buttonKeycap MEMBER buttonKeycap CONSTANT)
    Q_PROPERTY(QString buttonAccessibilityLabel MEMBER buttonAccessibilityLabel CONSTANT)
    Q_PROPERTY(QString buttonAccessibilityHint MEMBER buttonAccessibilityHint CONSTANT)
    Q_PROPERTY(kivo::FeedbackBanner::Action action MEMBER action CONSTANT)
    Q_PROPERTY(bool refocusesSearch MEMBER refocusesSearch CONSTANT)

public:
    enum class Kind { permission, fileSetup, fileAccess, fileSearch, noMatches };
    Q_ENUM(Kind)

    // What running the banner does, with the search model's operation it stands for.
    enum class Action {
        openMenuSettings,     // ask for Accessibility access; the banner then says what happened
        chooseFileFolders,    // the folder picker for new search folders
        reviewFileAccess,     // the settings window at the search folders
        searchFilesWithOvix,  // turn the preference on, prepare the files, run the query again
        toggleScope,          // the next scope in the cyclic order
    };
    Q_ENUM(Action)

    FeedbackBanner() = default;

    // `appName` names the app whose menus are read; `destination` is the shown name of the
    // scope the no-matches button switches to; a present `detailOverride` replaces the detail.
    static FeedbackBanner make(Kind kind, const QString& appName, KivoPreferences::Scope scope,
                               const QString& destination, const std::optional<QString>& detailOverride = std::nullopt);

    static QString defaultDetail(Kind kind);
    QString accessibilityLabel() const { return title + QStringLiteral(", ") + detail; }
    static Action actionOf(Kind kind);

    // Layout, in points.
    static constexpr double height = 91;
    static constexpr double horizontalPadding = 22;
    static constexpr double verticalPadding = 24;
    static constexpr double spacing = 18;  // icon, texts, the spacer's minimum and the button
    static constexpr double iconSize = 30;
    static constexpr double textSpacing = 5;
    static constexpr double titleFontSize = 15;
    static constexpr double titleHeight = 20;
    static constexpr double detailFontSize = 12;
    static constexpr double detailHeight = 18;
    static constexpr double symbolFontSize = 21;
    static QColor detailColor();
    static QColor symbolColor();

    // The lock badge on the permission banner's app icon.
    static constexpr const char* badgeSymbol = "lock";
    static constexpr double badgeSize = 17;
    static constexpr double badgeFontSize = 9;
    static constexpr double badgeOffsetX = 5;
    static constexpr double badgeOffsetY = 4;  // down
    static QColor badgeFill();
    static QColor badgeBorder();

    // The action button's label.
    static constexpr double buttonHeight = 32;
    static constexpr double buttonPadding = 12;
    static constexpr double buttonLabelSpacing = 8;
    static constexpr double buttonLabelOffsetY = -0.5;
    static constexpr double buttonFontSize = 12;

    friend bool operator==(const FeedbackBanner&, const FeedbackBanner&) = default;

    Kind kind = Kind::noMatches;
    QString title;
    QString detail;
    // The permission banner shows the app's icon (`symbol` when there is none) with the lock badge.
    bool showsAppIcon = false;
    QString symbol;
    bool hasButton = false;
    QString buttonLabel;
    // A key shown as a cap after the label; empty for none.
    QString buttonKeycap;
    QString buttonAccessibilityLabel;
    QString buttonAccessibilityHint;
    Action action = Action::toggleScope;
    // Keyboard focus goes back to the search field once the action has run.
    bool refocusesSearch = false;
};

} // namespace kivo
