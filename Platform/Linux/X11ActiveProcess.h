#pragma once
// The process that owns the window the window manager marks active (_NET_ACTIVE_WINDOW and
// that window's _NET_WM_PID), which is what the workspace calls the front app on X11; and the
// process whose window has the keyboard focus, which is where typed keys go.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace kivo {

struct X11ActiveProcess {
    X11ActiveProcess() = delete;

    // None when no window is active, the window manager does not say, or the window gives no pid.
    static std::optional<std::int32_t> read(xcb_connection_t* connection, xcb_window_t root);
    // None when no window has the focus, or neither it nor a window around it gives a pid.
    static std::optional<std::int32_t> focused(xcb_connection_t* connection);
};

} // namespace kivo
