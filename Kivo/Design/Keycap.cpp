#include "Kivo/Design/Keycap.h"

#include <algorithm>

namespace kivo {

namespace {

// A cap showing a key's or a modifier's name rather than its symbol: two letters or more.
bool isSmallWord(const QString& key) {
    return key.size() >= 2 && std::all_of(key.begin(), key.end(), [](QChar c) { return c.isLetter(); });
}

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

double Keycap::width() const { return key == u"space" ? 40 : 24; }

double Keycap::fittedWidth(double textWidth, bool compact) const {
    const bool arrow = content() != Content::text;
    if (arrow) textWidth = 0;
    if (!compact) return std::max(width(), textWidth + 2 * textPadding);
    if (arrow) return 20;
    // Small words sit in a tighter margin than the larger single keys.
    return std::max(18.0, textWidth + (fontSize() < 13 ? 6 : 8));
}

QColor Keycap::fill() { return QColor(255, 255, 255, 10); }

QColor Keycap::border() { return QColor(255, 255, 255, 11); }

} // namespace kivo
