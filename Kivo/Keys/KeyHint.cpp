/*
 * Turns the hint's Mac-glyph key into keycap texts through KeyNames, gives each cap one fixed
 * colour, and announces the label followed by the key's name on this desktop.
 */
#include "Kivo/Keys/KeyHint.h"

#include "Kivo/Keys/KeyNames.h"

namespace kivo {

QStringList KeyHint::keycaps() const { return KeyNames::keycaps(key); }

std::vector<Keycap> KeyHint::caps() const {
    std::vector<Keycap> result;
    for (const QString& cap : keycaps()) result.emplace_back(cap, capColor());
    return result;
}

double KeyHint::labelOpacity() const { return isEnabled ? 1 : 0.5; }

QString KeyHint::accessibilityLabel() const { return label + QStringLiteral(", ") + KeyNames::text(key); }

QColor KeyHint::capColor() { return QColor(183, 199, 208); }

} // namespace kivo
