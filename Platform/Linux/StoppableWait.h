#pragma once
// Parks a thread until a file descriptor has something to read or its stop is requested, with no
// timeout: a thread resting here wakes for nothing else, so a program at rest costs no wake-ups.
#include <stop_token>

namespace kivo {

struct StoppableWait {
    // True when `fd` is readable (or in error, which a read then tells); false once `stop` is
    // requested, at once when it already was.
    static bool readable(int fd, const std::stop_token& stop);
};

} // namespace kivo
