#pragma once
// What the window system says of one window's keyboard focus. Qt folds these into one active
// window and reports a loss a moment late, so it cannot tell a grab from a real change.

namespace kivo {

enum class WindowFocusEvent {
    // The window got the focus, also back at the end of a grab.
    gained,
    // Another client grabbed the keyboard, as a window manager does while it moves the window.
    // The window keeps the focus and gets it back when the grab ends, unless it moves meanwhile.
    grabbed,
    // The focus went to another window, also during a grab.
    lost,
};

} // namespace kivo
