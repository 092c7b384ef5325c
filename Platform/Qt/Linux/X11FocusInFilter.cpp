#include "Platform/Qt/Linux/X11FocusInFilter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <xcb/xcb.h>

namespace kivo {

X11FocusInFilter::X11FocusInFilter(WId window, std::function<void()> focusIn)
    : window_(window), focusIn_(std::move(focusIn)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FocusInFilter::~X11FocusInFilter() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

bool X11FocusInFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArray("xcb_generic_event_t")) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // A window under the pointer hears of focus that is not its own; Qt skips those as well.
    if (focus->event == window_ && focus->detail != XCB_NOTIFY_DETAIL_POINTER) focusIn_();
    return false;
}

} // namespace kivo
