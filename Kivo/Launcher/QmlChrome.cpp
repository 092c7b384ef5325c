/*
 * Hands QML what the chrome's C++ design types compute: most properties return a fixed value or a
 * colour from Keycap, KeyHint, ScopeSwitcher, OvixProgressLine or FeedbackBanner. The invokables
 * build a keycap's arrow path, or sample the progress line and the status label at the current
 * animation time and return the result as a map. Nothing is stored, so every call computes afresh,
 * and two results taken by separate calls come from slightly different moments.
 */
#include "Kivo/Launcher/QmlChrome.h"

#include "Kivo/Design/AnimationTime.h"
#include "Kivo/Design/Design.h"
#include "Kivo/Design/KeyArrow.h"
#include "Kivo/Keys/KeyHint.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/FeedbackButtonStyle.h"
#include "Kivo/Launcher/FooterStatusLabel.h"
#include "Kivo/Launcher/OvixProgressLine.h"
#include "Kivo/Launcher/ScopeSwitcher.h"

#include <chrono>

namespace kivo {

namespace {

// Every time-based call samples the system clock through animationTime, so QML gets the
// animation's state at the moment it asks; asking again each frame is what makes it move.
double now() { return animationTime(std::chrono::system_clock::now()); }

} // namespace

SpringAnimationParameters QmlChrome::selectionAnimation() const {
    return SpringAnimationParameters::from(Design::selection());
}
SpringAnimationParameters QmlChrome::scopeAnimation() const { return SpringAnimationParameters::from(Design::scope()); }
double QmlChrome::keycapHeight() const { return Keycap::height; }
double QmlChrome::keycapCornerRadius() const { return Keycap::cornerRadius; }
QColor QmlChrome::keycapFill() const { return Keycap::fill(); }
QColor QmlChrome::keycapBorder() const { return Keycap::border(); }
QColor QmlChrome::hintCapColor() const { return KeyHint::capColor(); }
QColor QmlChrome::rowCapColor() const { return QColor(183, 199, 208); }
// Half as strong would be too faint on the surface to read.
QColor QmlChrome::placeholderColor() const { return QColor::fromRgbF(210 / 255.f, 222 / 255.f, 229 / 255.f, 0.62f); }
QColor QmlChrome::switcherFill() const { return ScopeSwitcher::barFill(); }
QColor QmlChrome::switcherRim() const { return ScopeSwitcher::barRim(); }
QColor QmlChrome::progressTrack() const { return OvixProgressLine::trackColor(); }
QColor QmlChrome::bannerDetail() const { return FeedbackBanner::detailColor(); }
QColor QmlChrome::bannerSymbol() const { return FeedbackBanner::symbolColor(); }
QColor QmlChrome::badgeFill() const { return FeedbackBanner::badgeFill(); }
QColor QmlChrome::badgeBorder() const { return FeedbackBanner::badgeBorder(); }

Keycap QmlChrome::keycap(const QString& key, const QColor& color) const { return Keycap(key, color); }

QStringList QmlChrome::hintCaps(const QString& key) const { return KeyHint(key, {}, true).keycaps(); }

QString QmlChrome::keycapArrowPath(const QString& key, double size) const {
    // The keycap's content decides the drawing: a text cap gives an empty path, otherwise the flag
    // picks the return arrow or the other arrow.
    const Keycap::Content content = Keycap(key, {}).content();
    if (content == Keycap::Content::text) return {};
    // The arrow's points are in KeyArrow::designSize units; for a size twice designSize, every
    // coordinate is doubled to fill the caller's square.
    const double scale = size / KeyArrow::designSize;
    QString path;
    for (const KeyArrow::Polyline& line : KeyArrow(content == Keycap::Content::returnArrow).strokes()) {
        // Each polyline starts with a move to its first point and continues with lines, giving "M
        // x0 y0 L x1 y1 " per stroke, so separate strokes stay unjoined; the final trailing space
        // is trimmed.
        for (std::size_t i = 0; i < line.size(); ++i)
            path += QStringLiteral("%1 %2 %3 ").arg(i == 0 ? QLatin1Char('M') : QLatin1Char('L'))
                        .arg(line[i].x() * scale)
                        .arg(line[i].y() * scale);
    }
    return path.trimmed();
}

// An active line made only to apply stillOpacity to the given colour's alpha.
QColor QmlChrome::progressStillColor(const QColor& color) const { return OvixProgressLine(true, color).stillColor(); }

QVariantMap QmlChrome::progressBand(double width) const {
    const OvixProgressLine::Band band = OvixProgressLine::band(OvixProgressLine::phase(now()), width);
    return {{QStringLiteral("x"), band.x}, {QStringLiteral("width"), band.width}};
}

double QmlChrome::progressTransition(bool reduceMotion) const {
    return OvixProgressLine::transitionDuration(reduceMotion);
}

double QmlChrome::buttonHighlight(bool pressed, bool hovered) const {
    return FeedbackButtonStyle::highlightOpacity(pressed, hovered);
}

QVariantMap QmlChrome::buttonShadow(bool hovered, bool reduceMotion, double pulse) const {
    const FeedbackButtonStyle::Shadow shadow = FeedbackButtonStyle::shadow(hovered, reduceMotion, pulse);
    return {{QStringLiteral("opacity"), shadow.opacity}, {QStringLiteral("radius"), shadow.radius}};
}

QVariantMap QmlChrome::statusMoment(const QColor& color, bool isAnimating, bool reduceMotion, double textWidth) const {
    const FooterStatusLabel label({}, {}, color, isAnimating);
    const FooterStatusLabel::Moment moment = label.moment(reduceMotion, now());
    QVariantMap result{{QStringLiteral("pulse"), moment.pulse},
                       {QStringLiteral("scale"), moment.scale},
                       {QStringLiteral("glow"), label.glow(moment)}};
    // The sheen keys are present only while the moment carries a sheen, so QML must read their
    // absence as no sheen.
    if (moment.sheen) {
        const FooterStatusLabel::Band band = FooterStatusLabel::sheenBand(*moment.sheen, textWidth);
        result.insert(QStringLiteral("sheenX"), band.x);
        result.insert(QStringLiteral("sheenWidth"), band.width);
    }
    return result;
}

} // namespace kivo
