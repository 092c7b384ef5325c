#pragma once
// The capsule in the launcher header that chooses where the launcher searches: the front app's
// menus, the Mac (apps, settings and actions) or files. It shows one segment per scope with a
// thumb behind the selected one. It selects nothing itself: a click only reports the segment's
// scope, and the thumb moves when the caller passes the new scope back in.
#include "Kivo/Design/Design.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kivo {

// One segment of the scope switcher, as the view draws it.
class ScopeSegment {
    Q_GADGET
    Q_PROPERTY(QString scope READ scopeName CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(kivo::ScopeSegment::Icon icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(double iconSize MEMBER iconSize CONSTANT)
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)

public:
    // The front app's icon, a named symbol drawn at the text's size, or Kivo's glyph.
    // Capitalised, as QML reaches no other enum keys.
    enum class Icon { AppIcon, Symbol, Glyph };
    Q_ENUM(Icon)

    QString scopeName() const;
    friend bool operator==(const ScopeSegment&, const ScopeSegment&) = default;

    KivoPreferences::Scope scope = KivoPreferences::Scope::menus;
    QString text;
    Icon icon = Icon::Symbol;
    QString symbol;
    // Points; 0 for a symbol, which takes the text's size.
    double iconSize = 0;
    // The selected segment draws the thumb and is announced as selected.
    bool isSelected = false;
};

class ScopeSwitcher {
public:
    using Scope = KivoPreferences::Scope;

    using Segment = ScopeSegment;

    ScopeSwitcher(Scope scope, QString appName, bool hasAppIcon, QColor accent, std::function<void(Scope)> onSelect);

    // Menus, Mac and Files, left to right.
    std::vector<Segment> segments() const;
    // A click on a segment, also on the one already selected.
    void click(Scope segment) const;

    // The thumb's fill, drawn at thumbOpacity: Kivo's blue for the Mac, the accent elsewhere.
    Design::Gradient thumbGradient() const;
    // Every thumb casts the accent's shadow, the Mac's included.
    QColor thumbShadowColor() const;

    // A segment hugs its icon and text, up to maxSegmentWidth; a longer app name is cut.
    static double segmentWidth(double labelWidth);
    // How the thumb moves between segments: the launcher's scope spring, or at once.
    static std::optional<Spring> thumbAnimation(bool reduceMotion);

    static constexpr const char* accessibilityLabel = "Search scope";
    static constexpr double fontSize = 12;  // semibold, for every text and symbol
    static constexpr double segmentSpacing = 2;
    static constexpr double barPadding = 3;
    static constexpr double segmentHeight = 26;
    static constexpr double barHeight = segmentHeight + 2 * barPadding;
    static constexpr double segmentPadding = 11;  // left and right
    static constexpr double maxSegmentWidth = 130;
    static constexpr double labelSpacing = 5;
    static constexpr double appIconSize = 16;
    static constexpr double glyphSize = 13;
    static constexpr double thumbOpacity = 0.55;
    static constexpr double thumbRimOpacity = 0.28;
    static constexpr double thumbShadowRadius = 6;
    static constexpr double thumbShadowOffsetY = 1;  // down
    static constexpr double rimWidth = 1;
    static QColor barFill();
    static QColor barRim();

    Scope scope;
    QString appName;
    bool hasAppIcon;
    QColor accent;

private:
    std::function<void(Scope)> onSelect_;
};

} // namespace kivo
