#include "Kivo/App/GraphicsProbeSkip.h"

#include <cstdlib>

namespace kivo {

GraphicsProbeSkip::GraphicsProbeSkip() {
    if (std::getenv(variable)) return;
    ours_ = ::setenv(variable, "1", 0) == 0;
}

GraphicsProbeSkip::~GraphicsProbeSkip() { end(); }

void GraphicsProbeSkip::end() {
    if (!ours_) return;
    ::unsetenv(variable);
    ours_ = false;
}

} // namespace kivo
