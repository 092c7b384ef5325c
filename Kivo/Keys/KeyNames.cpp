#include "Kivo/Keys/KeyNames.h"

#include <QTextBoundaryFinder>
#include <array>

namespace kivo {

namespace {

struct Modifier {
    QStringView glyph;
    QStringView word;
    QStringView name;
};

// In the order this desktop's menus write them.
constexpr std::array<Modifier, 4> modifiers{{
    {u"\u2303", u"Control", u"Super"},
    {u"\u2318", u"Command", u"Ctrl"},
    {u"\u2325", u"Option", u"Alt"},
    {u"\u21E7", u"Shift", u"Shift"},
}};

struct Key {
    // How combinations written with glyphs show the key; a few keys have more than one spelling.
    std::array<QStringView, 3> glyphs;
    // How combinations written with words name it.
    QStringView word;
    // Its name in a text here, as Qt's menus write it.
    QStringView name;
    // What its keycap shows: the glyph where keyboards print it (⌫ too, which keeps the crowded
    // clipboard footer in its width), else the name.
    QStringView cap;
};

constexpr std::array<Key, 15> keys{{
    {{u"\u232B"}, u"Delete", u"Backspace", u"\u232B"},
    {{u"\u2326"}, u"ForwardDelete", u"Del", u"Del"},
    {{u"\u21B5", u"\u21A9"}, u"Return", u"Return", u"\u21B5"},
    {{u"\u2324"}, u"Enter", u"Enter", u"Enter"},
    {{u"\u21E5"}, u"Tab", u"Tab", u"\u21E5"},
    {{u"esc", u"\u238B"}, u"Escape", u"Esc", u"esc"},
    {{u"space", u" "}, u"Space", u"Space", u"space"},
    {{u"\u2190"}, u"Left", u"Left", u"\u2190"},
    {{u"\u2192"}, u"Right", u"Right", u"\u2192"},
    {{u"\u2191"}, u"Up", u"Up", u"\u2191"},
    {{u"\u2193"}, u"Down", u"Down", u"\u2193"},
    {{u"\u21DE"}, u"PageUp", u"PgUp", u"PgUp"},
    {{u"\u21DF"}, u"PageDown", u"PgDown", u"PgDown"},
    {{u"\u2196"}, u"Home", u"Home", u"Home"},
    {{u"\u2198"}, u"End", u"End", u"End"},
}};

const Key* findKey(const QString& key) {
    for (const Key& entry : keys) {
        if (key == entry.word) return &entry;
        for (QStringView glyph : entry.glyphs)
            if (!glyph.isEmpty() && key == glyph) return &entry;
    }
    return nullptr;
}

QStringList graphemes(QStringView text) {
    QStringList result;
    const QString copy = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start) result.append(copy.mid(start, end - start));
        start = end;
    }
    return result;
}

// The names of the modifiers marked in `present`, in this desktop's order.
QStringList names(const std::array<bool, modifiers.size()>& present) {
    QStringList result;
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        if (present[i]) result.append(modifiers[i].name.toString());
    return result;
}

} // namespace

KeyNames::Combination KeyNames::fromGlyphs(QStringView text) {
    const QStringList characters = graphemes(text);
    std::array<bool, modifiers.size()> present{};
    qsizetype leading = 0;
    for (; leading < characters.size(); ++leading) {
        std::size_t i = 0;
        while (i < modifiers.size() && characters[leading] != modifiers[i].glyph) ++i;
        if (i == modifiers.size()) break;
        present[i] = true;
    }
    return {names(present), characters.mid(leading).join(QString())};
}

KeyNames::Combination KeyNames::fromWords(QStringView text) {
    std::array<bool, modifiers.size()> present{};
    // Only known words count as modifiers, so the key may itself be "-".
    for (bool found = true; found;) {
        found = false;
        for (std::size_t i = 0; i < modifiers.size(); ++i) {
            const QStringView word = modifiers[i].word;
            if (text.size() > word.size() + 1 && text.startsWith(word) && text[word.size()] == u'-') {
                present[i] = found = true;
                text = text.mid(word.size() + 1);
            }
        }
    }
    return {names(present), text.toString()};
}

QString KeyNames::text(const Combination& combination) {
    QStringList parts = combination.modifiers;
    if (!combination.key.isEmpty()) parts.append(keyName(combination.key));
    return parts.join(u'+');
}

QStringList KeyNames::keycaps(QStringView glyphs) {
    const Combination combination = fromGlyphs(glyphs);
    QStringList caps = combination.modifiers;
    if (combination.key.isEmpty()) return caps;
    const Key* key = findKey(combination.key);
    caps.append(key ? key->cap.toString() : combination.key);
    return caps;
}

QString KeyNames::keyName(const QString& key) {
    const Key* entry = findKey(key);
    return entry ? entry->name.toString() : key;
}

} // namespace kivo
