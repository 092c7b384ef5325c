#include "Kivo/Design/Keycap.h"

namespace kivo {

namespace {

// The only words set small: they stand for a key whose cap shows a word, not a symbol.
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

double Keycap::width() const { return key == u"space" ? 40 : 24; }

QColor Keycap::fill() { return QColor(255, 255, 255, 10); }

QColor Keycap::border() { return QColor(255, 255, 255, 11); }

} // namespace kivo
