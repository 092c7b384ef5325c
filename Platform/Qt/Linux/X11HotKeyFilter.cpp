#include "Platform/Qt/Linux/X11HotKeyFilter.h"

#include <QByteArray>

namespace kivo {

bool X11HotKeyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != QByteArray("xcb_generic_event_t")) return false;
    // A press of our own grab means nothing to any Qt window.
    return center_.handleEvent(static_cast<const xcb_generic_event_t*>(message));
}

} // namespace kivo
