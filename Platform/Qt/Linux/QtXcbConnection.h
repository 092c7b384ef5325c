#pragma once
// Qt's own connection to the X server, for requests that must come in order with Qt's.
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace kivo {

// None without a Qt application on xcb.
inline xcb_connection_t* qtXcbConnection() {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

} // namespace kivo
