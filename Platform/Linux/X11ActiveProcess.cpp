#include "Platform/Linux/X11ActiveProcess.h"

#include "Platform/Linux/XcbReply.h"

#include <cstring>

namespace kivo {
namespace {

std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
    if (property == XCB_ATOM_NONE) return std::nullopt;
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

} // namespace

std::optional<std::int32_t> X11ActiveProcess::read(xcb_connection_t* connection, xcb_window_t root) {
    if (!connection) return std::nullopt;
    const auto window = cardinal(connection, root, xcbAtom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;
    const auto pid = cardinal(connection, *window, xcbAtom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0) return std::nullopt;
    return static_cast<std::int32_t>(*pid);
}

std::optional<std::int32_t> X11ActiveProcess::focused(xcb_connection_t* connection) {
    if (!connection) return std::nullopt;
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus == XCB_INPUT_FOCUS_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    const xcb_atom_t pidAtom = xcbAtom(connection, "_NET_WM_PID");
    // The focus may sit on a child of the toplevel that carries the pid; the walk stops at the root.
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        if (const auto pid = cardinal(connection, window, pidAtom, XCB_ATOM_CARDINAL); pid && *pid != 0)
            return static_cast<std::int32_t>(*pid);
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == tree->root) break;
        window = tree->parent;
    }
    return std::nullopt;
}

} // namespace kivo
