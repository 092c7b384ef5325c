#include "Platform/Qt/Linux/X11FocusReturn.h"

#include "Platform/Linux/XcbReply.h"

#include <QGuiApplication>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace kivo {

namespace {

xcb_connection_t* qtConnection() {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_window_t focusedWindow(xcb_connection_t* connection) {
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return focus ? focus->focus : xcb_window_t(XCB_NONE);
}

// Moves the focus from `from` to `to` if `from` has it; true when it moved. Checked, so that a
// window closed or unmapped meanwhile is no error in Qt's log.
bool moveFocus(xcb_window_t from, xcb_window_t to) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || focusedWindow(connection) != from) return false;
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME)));
    return !error;
}

} // namespace

WindowFocusReturn X11FocusReturn::note(WId window) {
    xcb_connection_t* connection = qtConnection();
    const xcb_window_t before = connection ? focusedWindow(connection) : xcb_window_t(XCB_NONE);
    const auto self = static_cast<xcb_window_t>(window);
    if (before == XCB_NONE || before == XCB_INPUT_FOCUS_POINTER_ROOT || before == self) return {};
    // Taken back only from where it was handed: a window the user clicked into since keeps it.
    auto handed = std::make_shared<bool>(false);
    return {
        .handBack = [self, before, handed] { return *handed = moveFocus(self, before); },
        .takeBack = [self, before, handed] { return std::exchange(*handed, false) && moveFocus(before, self); },
    };
}

} // namespace kivo
