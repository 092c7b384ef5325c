#pragma once
// Whether an X11 compositing manager runs: one owns the _NET_WM_CM_S<screen> selection. Without
// one, see-through windows are drawn opaque. Without an X display there is nothing to decide,
// and the answer is true.
#include <xcb/xcb.h>

namespace kivo {

// On a connection of its own to $DISPLAY.
bool x11CompositingManagerRunning();
// On the app's connection, for the screen $DISPLAY names: asked at every showing of the panel.
bool x11CompositingManagerRunning(xcb_connection_t* connection);

} // namespace kivo
