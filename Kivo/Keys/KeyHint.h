#pragma once
// A key combination shown as a row of keycaps followed by a short label, such as the footer's
// "esc" to close or ⌘↵ to run. Leading modifier glyphs get a cap each; the key after them is
// one cap, unless it is a single character, in which case every character is its own cap.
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

    // The cap texts, split by user-perceived characters.
    QStringList keycaps() const;
    // One cap per text, in the caps' own colour.
    std::vector<Keycap> caps() const;
    // A disabled hint dims its label only; the caps stay as they are.
    double labelOpacity() const;
    // The hint is announced as one element: the label first, then the keys.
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
