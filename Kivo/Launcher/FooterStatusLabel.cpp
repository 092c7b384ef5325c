/*
 * Works out the status label's look at one animation time as pure functions of that time.
 */
#include "Kivo/Launcher/FooterStatusLabel.h"

#include "Kivo/Design/Design.h"

#include <QFontMetricsF>
#include <cmath>
#include <numbers>

namespace kivo {

FooterStatusLabel::Moment FooterStatusLabel::moment(bool reduceMotion, double t) const {
    return animates(reduceMotion) ? animated(t) : still();
}

QColor FooterStatusLabel::glow(const Moment& moment) const {
    if (!moment.sheen) return QColor(Qt::transparent);
    QColor result = color;
    result.setAlphaF(result.alphaF() * glowOpacity);
    return result;
}

FooterStatusLabel::Moment FooterStatusLabel::still() { return {1, 1, std::nullopt}; }

FooterStatusLabel::Moment FooterStatusLabel::animated(double t) {
    // A raised cosine, 0 at t = 0 and 1 at t = 0.8, takes pulse from 0.65 to 1 and scale from 0.94
    // to 1.06; the sheen repeats every 2.
    const double wave = (1 - std::cos(2 * std::numbers::pi * t / pulsePeriod)) / 2;
    return {0.65 + 0.35 * wave, 0.94 + 0.12 * wave, std::fmod(t, sheenPeriod) / sheenPeriod};
}

FooterStatusLabel::Band FooterStatusLabel::sheenBand(double sheen, double textWidth) {
    // Sheen 0 puts the band at -0.4 of the width, wholly before the text; sheen 1 puts it at 0.6,
    // ending at the trailing edge.
    return {(sheen * (1 + sheenWidthFraction) - sheenWidthFraction) * textWidth, sheenWidthFraction * textWidth};
}

double FooterStatusLabel::capHeight() {
    // Measured on the first call only.
    static const double height = QFontMetricsF(Design::footerFont()).capHeight();
    return height;
}

} // namespace kivo
