/*
 * Sets QT_NO_GLIB on construction when it is unset, and unsets it on destruction only if this
 * object set it.
 */
#include "Kivo/Shell/QtOwnEventLoop.h"

#include <QtGlobal>

namespace kivo {

namespace {
constexpr const char* withoutGlib = "QT_NO_GLIB";
}

QtOwnEventLoop::QtOwnEventLoop() : set_(!qEnvironmentVariableIsSet(withoutGlib)) {
    if (set_) qputenv(withoutGlib, "1");
}

QtOwnEventLoop::~QtOwnEventLoop() {
    if (set_) qunsetenv(withoutGlib);
}

} // namespace kivo
