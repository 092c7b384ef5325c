/*
 * Passes every xcb event Qt receives to the watch and returns false, so Qt still handles each one.
 */
#include "Platform/Qt/Linux/X11ActiveWindowFilter.h"

#include <QByteArray>

namespace kivo {

bool X11ActiveWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == QByteArray("xcb_generic_event_t")) watch_.handleEvent(static_cast<const xcb_generic_event_t*>(message));
    return false;
}

} // namespace kivo
