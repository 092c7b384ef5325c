#include "Kivo/Shell/ActiveAppWatcher.h"

namespace kivo {

ActiveAppWatcher::ActiveAppWatcher(Workspace& workspace, Scheduler& scheduler, std::int32_t ownPid)
    : workspace_(workspace), scheduler_(scheduler), ownPid_(ownPid) {}

ActiveAppWatcher::~ActiveAppWatcher() {
    if (timer_) scheduler_.cancel(timer_);
}

void ActiveAppWatcher::start() {
    if (timer_) scheduler_.cancel(timer_);
    look();
}

void ActiveAppWatcher::look() {
    const std::optional<RunningApplication> front = workspace_.frontmostApplication();
    const std::optional<std::int32_t> pid = front ? std::optional(front->processIdentifier) : std::nullopt;
    if (pid != frontPid_) {
        frontPid_ = pid;
        if (front && front->processIdentifier != ownPid_) onActivate(*front);
    }
    timer_ = scheduler_.schedule(interval, [this] { look(); });
}

} // namespace kivo
