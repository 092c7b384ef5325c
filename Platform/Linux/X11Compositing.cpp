#include "Platform/Linux/X11Compositing.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace kivo {

namespace {

bool selectionOwned(xcb_connection_t* connection, int screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
                              nullptr),
        &std::free);
    if (!atom) return true;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> selection(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    if (!selection) return true;
    return selection->owner != XCB_NONE;
}

} // namespace

bool x11CompositingManagerRunning() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return true;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return true;
    return selectionOwned(connection, screen);
}

bool x11CompositingManagerRunning(xcb_connection_t* connection) {
    if (connection == nullptr || xcb_connection_has_error(connection)) return true;
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return selectionOwned(connection, parsed ? screen : 0);
}

} // namespace kivo
