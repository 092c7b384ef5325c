#pragma once
// A menu item's key equivalent as the menus store it: one key character and a Carbon modifier
// mask, so Command is Ctrl on this platform wherever the key is matched or shown.
#include "Kivo/Keys/KeyEvent.h"

#include <QKeySequence>
#include <optional>

namespace kivo {

struct MenuKey {
    char key = 0;       // as typed without Shift: "z", ",", "q"
    int modifiers = 0;  // Carbon mask

    // The Mac virtual key code of the key on a US layout; none for a character no key types.
    std::optional<int> keyCode() const;
    // A press of exactly this key with exactly these modifiers.
    bool matches(const KeyEvent& event) const;
    QKeySequence sequence() const;

    friend bool operator==(const MenuKey&, const MenuKey&) = default;
};

} // namespace kivo
