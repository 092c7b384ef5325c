#include "Kivo/Design/Keycap.h"

#include <QFontMetricsF>
#include <algorithm>

namespace kivo {

namespace {

// The two keys the panel writes as small lower-case words.
bool isSmallWord(const QString& key) { return key == u"esc" || key == u"space"; }

} // namespace

Keycap::Content Keycap::content() const {
    if (key == QStringView(u"\u21B5")) return Content::returnArrow;
    if (key == QStringView(u"\u21E5")) return Content::tabArrow;
    return Content::text;
}

double Keycap::fontSize() const {
    if (content() != Content::text) return 0;
    return isSmallWord(key) ? 9 : 13;
}

double Keycap::verticalOffset() const { return isSmallWord(key) ? -1 : 0; }

QFont Keycap::font() const {
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(fontSize())));
    font.setWeight(fontWeight);
    return font;
}

double Keycap::textBaseline() const {
    const QRectF ink = QFontMetricsF(font()).tightBoundingRect(key);
    // The letters' body, from the top of their ink (above the baseline, so negative) down to the
    // baseline: a descender ("p" of "space") hangs below it, as it does in a line of text.
    const double bottom = std::min(ink.bottom(), 0.0);
    return height / 2 - (ink.top() + bottom) / 2 + verticalOffset();
}

double Keycap::width() const { return key == u"space" ? 40 : 24; }

double Keycap::fittedWidth(double textWidth, bool compact) const {
    const bool arrow = content() != Content::text;
    if (arrow) textWidth = 0;
    if (!compact) return std::max(width(), textWidth + 2 * textPadding);
    if (arrow) return 20;
    // Small words sit in a tighter margin than the larger keys.
    return std::max(18.0, textWidth + (fontSize() < 13 ? 6 : 8));
}

QColor Keycap::fill() { return QColor(255, 255, 255, 10); }

QColor Keycap::border() { return QColor(255, 255, 255, 11); }

} // namespace kivo
