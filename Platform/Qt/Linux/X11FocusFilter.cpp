/*
 * Reports focus changes of one X window by filtering Qt's native xcb events. The constructor
 * installs the filter and the destructor removes it. Each FocusIn or FocusOut for that window
 * calls the callback with gained, lost or grabbed. focusedWindow asks the server directly over
 * Qt's own connection.
 */
#include "Platform/Qt/Linux/X11FocusFilter.h"

#include "Platform/Linux/XcbReply.h"
#include "Platform/Qt/Linux/QtXcbConnection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace kivo {

X11FocusFilter::X11FocusFilter(WId window, std::function<void(WindowFocusEvent)> changed)
    : window_(window), changed_(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FocusFilter::~X11FocusFilter() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

WId X11FocusFilter::focusedWindow() {
    xcb_connection_t* connection = qtXcbConnection();
    if (!connection) return XCB_NONE;
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Gives XCB_NONE when the reply is missing as well as when there is no xcb connection.
    return focus ? focus->focus : XCB_NONE;
}

bool X11FocusFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArray("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; masking it lets sent focus events count
    // too.
    const auto type = event->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) return false;
    // FocusIn and FocusOut share one layout.
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // A window under the pointer hears of focus that is not its own; Qt skips those as well.
    if (focus->event != window_ || focus->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
    if (type == XCB_FOCUS_IN)
        changed_(WindowFocusEvent::gained);
    else
        changed_(focus->mode == XCB_NOTIFY_MODE_GRAB ? WindowFocusEvent::grabbed : WindowFocusEvent::lost);
    return false;
}

} // namespace kivo
