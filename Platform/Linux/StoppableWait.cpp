#include "Platform/Linux/StoppableWait.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kivo {

bool StoppableWait::readable(int fd, const std::stop_token& stop) {
    if (stop.stop_requested()) return false;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a descriptor to spare, the stop is looked for once a second.
    const int timeout = wake < 0 ? 1000 : -1;
    bool ready = false;
    {
        // Runs on the stopping thread; its destruction waits for a call under way, so `wake`
        // is still open for it.
        const std::stop_callback wakeUp(stop, [wake] {
            if (wake < 0) return;
            const std::uint64_t one = 1;
            while (::write(wake, &one, sizeof one) < 0 && errno == EINTR) {
            }
        });
        pollfd watched[] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        while (!stop.stop_requested()) {
            const int got = ::poll(watched, wake < 0 ? 1 : 2, timeout);
            if (got < 0 && errno != EINTR) break;
            if (got > 0 && watched[0].revents != 0) {
                ready = true;
                break;
            }
        }
    }
    if (wake >= 0) ::close(wake);
    return ready && !stop.stop_requested();
}

} // namespace kivo
