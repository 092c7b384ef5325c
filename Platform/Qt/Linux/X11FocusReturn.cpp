#include "Platform/Qt/Linux/X11FocusReturn.h"

#include "Platform/Linux/XcbReply.h"
#include "Platform/Qt/Linux/QtXcbConnection.h"
#include "Platform/Qt/Linux/X11FocusFilter.h"

#include <memory>
#include <utility>

namespace kivo {

namespace {

// Moves the focus from `from` to `to` if `from` has it; true when it moved. Checked, so that a
// window closed or unmapped meanwhile is no error in Qt's log.
bool moveFocus(xcb_window_t from, xcb_window_t to) {
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection || !X11FocusFilter::holdsFocus(from)) return false;
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME)));
    return !error;
}

} // namespace

WindowFocusReturn X11FocusReturn::note(WId window) {
    const auto before = static_cast<xcb_window_t>(X11FocusFilter::focusedWindow());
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
