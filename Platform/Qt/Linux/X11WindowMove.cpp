/*
 * Asks the window manager, through an _NET_WM_MOVERESIZE client message, to move a window by the
 * pointer. It first checks that the manager lists that message in _NET_SUPPORTED on the root
 * window. The press point is then turned into root coordinates, and the message names that point
 * so the move starts from it.
 */
#include "Platform/Qt/Linux/X11WindowMove.h"

#include "Platform/Linux/XcbReply.h"
#include "Platform/Qt/Linux/QtXcbConnection.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

bool windowManagerMoves(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t moveResize) {
    const xcb_atom_t supported = xcbAtom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) return false;
    // Reads at most 4096 atoms, since the length counts 32-bit units; a longer list is cut there.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by the atom size gives the number of atoms.
    const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, moveResize) != atoms + count;
}

} // namespace

bool X11WindowMove::start(QWindow& window, QPointF press) {
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    const xcb_atom_t moveResize = xcbAtom(connection, "_NET_WM_MOVERESIZE");
    if (!geometry || moveResize == XCB_ATOM_NONE || !windowManagerMoves(connection, geometry->root, moveResize))
        return false;
    // The press on the root window: the window has stayed where it was when the button went down.
    const double scale = window.devicePixelRatio();
    // X works in device pixels: a press at 10.3, 20.6 with a ratio of 2 becomes 21, 41.
    const auto x = static_cast<std::int16_t>(std::lround(press.x() * scale));
    const auto y = static_cast<std::int16_t>(std::lround(press.y() * scale));
    XcbReply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, x, y), nullptr));
    if (!onRoot) return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = moveResize;
    message.data.data32[0] = static_cast<std::uint32_t>(onRoot->dst_x);
    message.data.data32[1] = static_cast<std::uint32_t>(onRoot->dst_y);
    message.data.data32[2] = 8;  // a move by the pointer
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1;  // asked by an application
    // The window manager grabs the pointer for the move: the press's own grab must go first.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    // Sent to the root window with the substructure masks, which is where the window manager
    // listens for such requests; the event is not propagated.
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Flushed at once, so the ungrab and the request go out now rather than at Qt's next flush.
    xcb_flush(connection);
    return true;
}

} // namespace kivo
