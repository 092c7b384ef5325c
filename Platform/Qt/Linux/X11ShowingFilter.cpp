/*
 * Installs itself as soon as the watch is built, and feeds the watch every X event Qt reads; the
 * watch decides which events matter.
 */
#include "Platform/Qt/Linux/X11ShowingFilter.h"

#include <QByteArray>
#include <QCoreApplication>

namespace kivo {

X11ShowingFilter::X11ShowingFilter(xcb_connection_t* connection, WId window, X11ServerTime& serverTime,
                                   std::function<void(Clock::TimePoint)> shown)
    : watch_(connection, static_cast<xcb_window_t>(window), serverTime, std::move(shown)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ShowingFilter::~X11ShowingFilter() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

bool X11ShowingFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Always false, so Qt handles each event as though the watch were not there.
    if (eventType == QByteArray("xcb_generic_event_t")) watch_.handleEvent(static_cast<const xcb_generic_event_t*>(message));
    return false;
}

} // namespace kivo
