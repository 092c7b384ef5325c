#pragma once
// Tells the shell when another app becomes active, by asking the workspace which app is in front
// a few times a second: the desktop's active window can change without Kivo hearing of it, and
// one question is cheap. Main thread only.
#include "Platform/Clock.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kivo {

class ActiveAppWatcher {
public:
    static constexpr Seconds interval{0.25};

    // Both services must outlive the watcher. Kivo's own process never counts as an activation.
    ActiveAppWatcher(Workspace& workspace, Scheduler& scheduler, std::int32_t ownPid);
    ~ActiveAppWatcher();
    ActiveAppWatcher(const ActiveAppWatcher&) = delete;
    ActiveAppWatcher& operator=(const ActiveAppWatcher&) = delete;

    // Called with each app that came to the front since the last look, on the main thread.
    std::function<void(const RunningApplication&)> onActivate = [](const RunningApplication&) {};

    // Looks now, then every `interval`.
    void start();

private:
    void look();

    Workspace& workspace_;
    Scheduler& scheduler_;
    std::int32_t ownPid_;
    std::optional<std::int32_t> frontPid_;
    Scheduler::Token timer_;
};

} // namespace kivo
