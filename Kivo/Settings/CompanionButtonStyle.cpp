/*
 * Turns a button's prominent and destructive flags and its enabled and pressed state into one
 * CompanionButtonLook. Destructive chooses the flat red fill, else prominent chooses the accent
 * gradient, else a faint white flat fill; the opacity comes from the state alone.
 */
#include "Kivo/Settings/CompanionButtonStyle.h"

namespace kivo {

CompanionButtonLook CompanionButtonStyle::look(bool isEnabled, bool isPressed) const {
    using S = CompanionStyle;
    CompanionButtonLook look;
    if (destructive) {
        look.fillTop = look.fillBottom = S::withAlpha(systemRed(), 0.13);
        look.border = S::withAlpha(systemRed(), 0.33);
        look.text = QColor(255, 180, 175);
    } else if (prominent) {
        look.fillTop = S::withAlpha(S::accent(), 0.62);
        look.fillBottom = S::withAlpha(S::accent(), 0.48);
        look.border = QColor(255, 255, 255, 48);
        look.text = QColor(242, 247, 250);
    } else {
        look.fillTop = look.fillBottom = QColor(255, 255, 255, 11);
        look.border = QColor(255, 255, 255, 34);
        look.text = QColor(242, 247, 250);
    }
    // The shadow belongs to prominence alone, so a prominent destructive button still casts it.
    look.shadow = prominent ? S::withAlpha(S::accent(), 0.18) : QColor(0, 0, 0, 0);
    // Disabled wins over pressed, so a disabled button held down still shows at 0.5, not 0.8.
    look.opacity = !isEnabled ? disabledOpacity : isPressed ? pressedOpacity : 1.0;
    return look;
}

} // namespace kivo
