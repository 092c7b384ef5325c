#pragma once
// Hands a window to the X window manager to be moved by the pointer, as from the point where the
// button went down. Qt's own request names the point where the pointer is when it is made; a
// drag recognised some pixels after the press would then leave the grabbed point that far behind.
#include <QPointF>
#include <QWindow>

namespace kivo {

struct X11WindowMove {
    X11WindowMove() = delete;

    // `press` is where the button went down in `window`, in its device-independent pixels; the
    // button is still held and the window has not moved since. False where no window manager
    // carries out moves, or off X11.
    static bool start(QWindow& window, QPointF press);
};

} // namespace kivo
