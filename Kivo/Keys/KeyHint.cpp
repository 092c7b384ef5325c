#include "Kivo/Keys/KeyHint.h"

#include <QTextBoundaryFinder>

namespace kivo {

namespace {

bool isModifierGlyph(const QString& character) {
    return character == u"\u2318" || character == u"\u2325" || character == u"\u2303" || character == u"\u21E7";
}

QStringList graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

} // namespace

QStringList KeyHint::keycaps() const {
    const QStringList characters = graphemes(key);
    qsizetype modifiers = 0;
    while (modifiers < characters.size() && isModifierGlyph(characters[modifiers])) ++modifiers;
    if (characters.size() - modifiers < 2) return characters;
    QStringList result = characters.mid(0, modifiers);
    result.append(characters.mid(modifiers).join(QString()));
    return result;
}

std::vector<Keycap> KeyHint::caps() const {
    std::vector<Keycap> result;
    for (const QString& cap : keycaps()) result.emplace_back(cap, capColor());
    return result;
}

double KeyHint::labelOpacity() const { return isEnabled ? 1 : 0.5; }

QString KeyHint::accessibilityLabel() const { return label + QStringLiteral(", ") + key; }

QColor KeyHint::capColor() { return QColor(183, 199, 208); }

} // namespace kivo
