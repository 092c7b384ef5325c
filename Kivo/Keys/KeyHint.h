#pragma once
// A key combination shown as a row of keycaps followed by a short label, such as the footer's
// "esc" to close or ⌘↵ to run. The key is written with the Mac glyphs; the caps show this
// desktop's names: each leading modifier glyph becomes a cap with its name ("Ctrl"), the rest
// is the key's own cap.
#include "Kivo/Design/Keycap.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace kivo {

class KeyHint {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled CONSTANT)
    Q_PROPERTY(QStringList keycaps READ keycaps CONSTANT)
    Q_PROPERTY(double labelOpacity READ labelOpacity CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)

public:
    KeyHint() = default;
    KeyHint(QString key, QString label, bool isEnabled)
        : key(std::move(key)), label(std::move(label)), isEnabled(isEnabled) {}

    // The cap texts: "⌘↵" gives "Ctrl" and "↵".
    QStringList keycaps() const;
    // One cap per text, in the caps' own colour.
    std::vector<Keycap> caps() const;
    // A disabled hint dims its label only; the caps stay as they are.
    double labelOpacity() const;
    // The hint is announced as one element: the label first, then the keys ("Open, Ctrl+Return").
    QString accessibilityLabel() const;

    static QColor capColor();
    static constexpr double spacing = 6;
    static constexpr double capSpacing = 3;

    friend bool operator==(const KeyHint&, const KeyHint&) = default;

    QString key;
    QString label;
    bool isEnabled = true;
};

} // namespace kivo
