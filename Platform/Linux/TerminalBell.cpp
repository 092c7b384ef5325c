#include "Platform/Linux/TerminalBell.h"

#include <unistd.h>

namespace kivo {

void TerminalBell::beep() {
    if (isatty(STDERR_FILENO) != 1) return;
    // Nothing to do when the write fails: the bell is only a hint.
    [[maybe_unused]] auto written = write(STDERR_FILENO, "\a", 1);
}

} // namespace kivo
