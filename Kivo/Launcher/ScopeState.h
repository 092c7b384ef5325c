#pragma once
// The launcher's current scope as the views draw it: its accent colour, the gradient of the
// selection and the colour of the glow, the header's scope icon, and the scope switcher's
// segments and thumb. A click on a segment switches the search model to that scope
// (re-selecting the current scope only ends a temporary file search).
#include "Kivo/Launcher/ScopeSwitcher.h"
#include "Kivo/Search/SearchModel.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>

namespace kivo {

class ScopeState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentGradientStart READ accentGradientStart NOTIFY changed)
    Q_PROPERTY(QColor accentGradientEnd READ accentGradientEnd NOTIFY changed)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY changed)
    Q_PROPERTY(kivo::ScopeState::HeaderIcon scopeIcon READ scopeIcon NOTIFY changed)
    // One map per switcher segment, left to right: "scope" (raw value), "text", "icon"
    // (a ScopeSegment::Icon), "symbol", "iconSize" and "isSelected".
    Q_PROPERTY(QVariantList segments READ segments NOTIFY segmentsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QColor thumbStart READ thumbStart NOTIFY changed)
    Q_PROPERTY(QColor thumbEnd READ thumbEnd NOTIFY changed)
    Q_PROPERTY(QColor thumbShadow READ thumbShadow NOTIFY changed)
    // Where the views load the menu app's icon from; it changes with the app, so that an image
    // made for the previous app is loaded anew.
    Q_PROPERTY(QString appIconSource READ appIconSource NOTIFY appIconChanged)

public:
    using Scope = KivoPreferences::Scope;

    // The header's scope icon: the menu app's, a folder, or Kivo's glyph. Capitalised, as QML
    // reaches no other enum keys.
    enum class HeaderIcon { AppIcon, Folder, Glyph };
    Q_ENUM(HeaderIcon)

    struct Services {
        // Whether the menu app's icon is known.
        std::function<bool()> hasAppIcon = [] { return false; };
        // The desktop's accent colour. Default: the application palette's highlight.
        std::function<QColor()> systemAccent;
    };

    // The model must outlive the state.
    ScopeState(SearchModel& model, Services services, QObject* parent = nullptr);

    // The accent taken from the menu app's icon and the Files scope's colour, once known.
    void setAppColors(std::optional<QColor> menuAppColor, std::optional<QColor> filesAppColor);
    // The menu app, and with it its icon, changed.
    void menuAppIconChanged();
    QString appIconSource() const;

    QColor accent() const;
    QColor accentGradientStart() const { return switcher().thumbGradient().startColor; }
    QColor accentGradientEnd() const { return switcher().thumbGradient().endColor; }
    QColor glowColor() const;
    HeaderIcon scopeIcon() const;
    QVariantList segments() const;
    int selectedIndex() const;
    QColor thumbStart() const { return accentGradientStart(); }
    QColor thumbEnd() const { return accentGradientEnd(); }
    QColor thumbShadow() const { return switcher().thumbShadowColor(); }

    ScopeSwitcher switcher() const;
    // A click on the segment of the scope with that raw value ("menus", "commands", "files").
    Q_INVOKABLE void select(const QString& scope);

signals:
    void changed();
    // Only when the segments differ from those last given, other than in which is selected
    // (`selectedIndex` says that): the switcher builds them all anew.
    void segmentsChanged();
    void appIconChanged();

private:
    SearchModel& model_;
    Services services_;
    std::optional<QColor> menuAppColor_;
    std::optional<QColor> filesAppColor_;
    std::vector<ScopeSegment> givenSegments_;
    int appIconRevision_ = 0;
};

} // namespace kivo
