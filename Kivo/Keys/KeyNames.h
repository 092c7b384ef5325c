#pragma once
// Key combinations as this desktop names them. Kivo keeps its key records and texts in the Mac
// forms, glyphs ("⇧⌘S") or words ("Shift-Command-S"); what the user must press is shown with the
// names of the keys that do it here: Command is Ctrl, Control is Super, Option is Alt, and the
// Delete key of the records is Backspace.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kivo {

class KeyNames {
public:
    struct Combination {
        // This desktop's modifier names, in the order its menus write them.
        QStringList modifiers;
        // The key as written; empty when the text held only modifiers.
        QString key;

        friend bool operator==(const Combination&, const Combination&) = default;
    };

    // Leading modifier glyphs, then the key: "⇧⌘S", "⌘⌫", "⌥space".
    static Combination fromGlyphs(QStringView text);
    // Modifier words joined by "-", the key last: "Shift-Command-C", "Command-Delete", "Return".
    static Combination fromWords(QStringView text);

    // "Ctrl+Shift+S", "Ctrl+Backspace", "Shift+Return": the key spelled out by its name here.
    static QString text(const Combination& combination);
    static QString text(QStringView glyphs) { return text(fromGlyphs(glyphs)); }
    // One cap per modifier name, then the key's own cap: its glyph or word as a keycap draws it,
    // except the keys whose glyph is not this desktop's.
    static QStringList keycaps(QStringView glyphs);

    // The name of a key glyph or word here ("⌫" is "Backspace", "↵" "Return"); anything else as given.
    static QString keyName(const QString& key);
};

} // namespace kivo
