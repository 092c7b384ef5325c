#pragma once
// Tells whether an app started for the user got going. One that ends with a failure status or a
// signal within settleTime failed as it started; one still running by then, or one that ended
// with status 0 (it handed the work to a copy already running), opened. How it ends later is
// its own business.
#include "Platform/Clock.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Scheduler.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kivo {

class AppStartWatch final : public std::enable_shared_from_this<AppStartWatch> {
public:
    using Termination = ProcessLauncher::Termination;
    // Called once: none when the app opened, else why not, in words that follow "did not open: ".
    using Outcome = std::function<void(std::optional<std::string> failure)>;

    // How long a started app must keep running to count as opened: an app that cannot start
    // fails well within it, even on a busy machine.
    static constexpr Seconds settleTime{2.0};

    // `scheduler` must outlive the watch's pending wait; any thread may use it.
    static std::shared_ptr<AppStartWatch> make(Scheduler& scheduler, Outcome outcome);

    // The app runs from now on; called once.
    void started();
    // The app ended; on any thread, maybe before started().
    void ended(const Termination& termination);

    // Why an app that ended so soon failed, none when it ended with status 0.
    static std::optional<std::string> failure(const Termination& termination);

private:
    AppStartWatch(Scheduler& scheduler, Outcome outcome) : scheduler_(scheduler), outcome_(std::move(outcome)) {}
    // Calls the outcome unless it was told; with the lock held, which it releases.
    void tell(std::unique_lock<std::mutex>& lock, std::optional<std::string> failure);

    Scheduler& scheduler_;
    Outcome outcome_;
    std::mutex mutex_;
    bool told_ = false;
    Scheduler::Token settle_;
};

} // namespace kivo
