#include "Kivo/App/GraphicsProbeSkip.h"

#include <QByteArray>
#include <QtGlobal>

namespace kivo {

// Qt's own calls, which share a lock with Qt's readers of the environment on other threads.
GraphicsProbeSkip::GraphicsProbeSkip(bool softwareRenderer) {
    if (!qEnvironmentVariableIsSet(variable)) ours_ = qputenv(variable, QByteArrayLiteral("1"));
    if (softwareRenderer && !qEnvironmentVariableIsSet(integrationVariable))
        integrationOurs_ = qputenv(integrationVariable, QByteArrayLiteral("none"));
}

GraphicsProbeSkip::~GraphicsProbeSkip() { end(); }

void GraphicsProbeSkip::end() {
    if (ours_) qunsetenv(variable);
    if (integrationOurs_) qunsetenv(integrationVariable);
    ours_ = false;
    integrationOurs_ = false;
}

} // namespace kivo
