/*
 * Builds the switcher's segments from each scope's row in ScopeLooks, putting in the menu app's
 * name and icon where known, and derives the thumb's colours from the accent; a click only
 * forwards the scope to the callback.
 */
#include "Kivo/Launcher/ScopeSwitcher.h"

#include "Kivo/Launcher/ScopeLooks.h"

#include <algorithm>

namespace kivo {

namespace {

QString shown(KivoPreferences::Scope scope) {
    const std::string_view name = shownName(scope);
    // A string_view need not end in a null, so its length is passed explicitly.
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

QString ScopeSegment::scopeName() const {
    const std::string_view raw = rawValue(scope);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

ScopeSwitcher::ScopeSwitcher(Scope scope, QString appName, bool hasAppIcon, QColor accent,
                             std::function<void(Scope)> onSelect)
    : scope(scope), appName(std::move(appName)), hasAppIcon(hasAppIcon), accent(std::move(accent)),
      onSelect_(std::move(onSelect)) {}

std::vector<ScopeSwitcher::Segment> ScopeSwitcher::segments() const {
    using Icon = Segment::Icon;
    std::vector<Segment> all;
    for (const Scope each : KivoPreferences::allScopes) {
        const ScopeLook& look = ScopeLook::of(each);
        // The menus segment shows the app's name once known, else the scope's shown name; a glyph
        // gets glyphSize, a symbol 0 to follow the text.
        Segment segment{each, look.showsMenuApp && !appName.isEmpty() ? appName : shown(each), look.segmentIcon,
                        QString::fromUtf8(look.segmentSymbol), look.segmentIcon == Icon::Glyph ? glyphSize : 0,
                        each == scope};
        // A known app icon replaces the row's icon even while the app's name is empty.
        if (look.showsMenuApp && hasAppIcon) {
            segment.icon = Icon::AppIcon;
            segment.symbol.clear();
            segment.iconSize = appIconSize;
        }
        all.push_back(std::move(segment));
    }
    return all;
}

void ScopeSwitcher::click(Scope segment) const {
    // With no callback a click does nothing.
    if (onSelect_) onSelect_(segment);
}

Design::Gradient ScopeSwitcher::thumbGradient() const {
    if (ScopeLook::of(scope).accent == ScopeLook::Accent::kivo) return Design::macGradient();
    QColor faded = accent;
    // An opaque accent fades to alpha 0.7 along the diagonal from (0,0) to (1,1).
    faded.setAlphaF(faded.alphaF() * 0.7f);
    return {accent, faded, QPointF(0, 0), QPointF(1, 1)};
}

QColor ScopeSwitcher::thumbShadowColor() const {
    QColor shadow = accent;
    shadow.setAlphaF(shadow.alphaF() * 0.5f);
    return shadow;
}

double ScopeSwitcher::segmentWidth(double labelWidth) {
    // A label of 60 gives 60 + 2 × 11 = 82; one of 120 would give 142 and is capped at 130.
    return std::min(labelWidth + 2 * segmentPadding, maxSegmentWidth);
}

std::optional<Spring> ScopeSwitcher::thumbAnimation(bool reduceMotion) {
    // No spring means the thumb jumps to its place.
    if (reduceMotion) return std::nullopt;
    return Design::scope();
}

QColor ScopeSwitcher::barFill() { return QColor::fromRgbF(0, 0, 0, 0.22f); }
QColor ScopeSwitcher::barRim() { return QColor::fromRgbF(1, 1, 1, 0.10f); }

} // namespace kivo
