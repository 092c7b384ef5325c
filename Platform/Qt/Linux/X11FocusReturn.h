#pragma once
// The keyboard focus returned on the X server itself, at once: the window manager would move it
// only once the window that took it is unmapped, and keys typed meanwhile would be lost to it.
#include "Platform/Qt/WindowFocusReturn.h"

namespace kivo {

struct X11FocusReturn {
    // Nothing to return where no other window had the focus (None, PointerRoot).
    static WindowFocusReturn note(WId window);
};

} // namespace kivo
