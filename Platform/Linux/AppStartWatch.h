#pragma once
// Tells whether an app started for the user got going. One that ends with a failure status or a
// signal before it has settled failed as it started; one that settles, or ends with status 0 (it
// handed the work to a copy already running), opened. How it ends later is its own business.
#include "Platform/Clock.h"
#include "Platform/Linux/ProcessActivity.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kivo {

// Whether a started app has had its chance to fail: it has rested the settle time since it
// started, or used the processor that long. A busy machine can hold an app that cannot start back
// for many seconds before it gets as far as failing, and that wait is no sign it started. Where
// the kernel keeps processes' waits for a processor, the rest is its count (the time since the
// app started, less what it and what it started ran and waited), which late looks lose nothing
// of. A wait still going on is not in that count, nor is one for the disk: only a look that finds
// them all at rest tells the app settled. Elsewhere the rest is the time between such looks.
class StartSettling {
public:
    // How long a started app must keep running at rest, or use the processor, to count as
    // opened: an app that cannot start fails well within it.
    static constexpr Seconds settleTime{2.0};
    // How often the app is looked at meanwhile, and past closeWatch, for one held back that long.
    static constexpr Seconds look{0.25};
    static constexpr Seconds closeWatch{15.0};
    static constexpr Seconds rareLook{1.0};

    explicit StartSettling(Clock::TimePoint start) : start_(start), last_(start) {}

    // The app, looked at `now`, is doing what `tree` says; true once it has settled.
    bool looked(Clock::TimePoint now, const ProcessActivity::Tree& tree);
    // When to look next.
    Seconds nextLook(Clock::TimePoint now) const { return now - start_ < Clock::duration(closeWatch) ? look : rareLook; }

private:
    Clock::TimePoint start_;
    Clock::TimePoint last_;
    Clock::Duration atRest_{};
};

class AppStartWatch final : public std::enable_shared_from_this<AppStartWatch> {
public:
    using Termination = ProcessLauncher::Termination;
    // Called once: none when the app opened, else why not, in words that follow "did not open: ".
    using Outcome = std::function<void(std::optional<std::string> failure)>;

    struct Services {
        // Any thread schedules on it; it must outlive the watch's pending look.
        Scheduler& scheduler;
        Clock& clock;
        // What a process and those it started are doing.
        std::function<ProcessActivity::Tree(std::int32_t pid)> activity;
    };

    static std::shared_ptr<AppStartWatch> make(Services services, Outcome outcome);

    // The app runs as `pid` from now on; called once.
    void started(std::int32_t pid);
    // The app ended; on any thread, maybe before started().
    void ended(const Termination& termination);

    // Why an app that ended so soon failed, none when it ended with status 0.
    static std::optional<std::string> failure(const Termination& termination);

private:
    AppStartWatch(Services services, Outcome outcome) : services_(std::move(services)), outcome_(std::move(outcome)) {}
    void lookLater();
    // Calls the outcome unless it was told; with the lock held, which it releases.
    void tell(std::unique_lock<std::mutex>& lock, std::optional<std::string> failure);

    Services services_;
    Outcome outcome_;
    std::mutex mutex_;
    bool told_ = false;
    std::int32_t pid_ = 0;
    std::optional<StartSettling> settling_;
    Scheduler::Token next_;
};

} // namespace kivo
