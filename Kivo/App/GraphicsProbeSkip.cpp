#include "Kivo/App/GraphicsProbeSkip.h"

#include <QByteArray>
#include <QtGlobal>

namespace kivo {

// Qt's own calls, which share a lock with Qt's readers of the environment on other threads.
GraphicsProbeSkip::GraphicsProbeSkip() {
    if (qEnvironmentVariableIsSet(variable)) return;
    ours_ = qputenv(variable, QByteArrayLiteral("1"));
}

GraphicsProbeSkip::~GraphicsProbeSkip() { end(); }

void GraphicsProbeSkip::end() {
    if (!ours_) return;
    qunsetenv(variable);
    ours_ = false;
}

} // namespace kivo
