/*
 * Decides once whether a started app opened or failed. started() begins a series of looks on the
 * scheduler; each look feeds the activity of the process tree into StartSettling until it reports
 * settled. ended() cancels any pending look and reports how the app ended. `told_` lets only the
 * first of these report, and the outcome runs outside the lock.
 */
#include "Platform/Linux/AppStartWatch.h"

#include <cstring>
#include <utility>

namespace kivo {

bool StartSettling::looked(Clock::TimePoint now, const ProcessActivity::Tree& tree) {
    // Time since the last look counts as rest only when this look finds the tree idle. For
    // example, eight idle looks at 0.25 s add up to 2 s.
    if (!tree.working) atRest_ += now - last_;
    last_ = now;
    if (tree.processorTime >= settleTime) return true;
    if (tree.working) return false;
    // The kernel's rest count is used when present, otherwise the rest summed from looks.
    return tree.rest ? *tree.rest >= settleTime : atRest_ >= Clock::duration(settleTime);
}

std::shared_ptr<AppStartWatch> AppStartWatch::make(Services services, Outcome outcome) {
    return std::shared_ptr<AppStartWatch>(new AppStartWatch(std::move(services), std::move(outcome)));
}

void AppStartWatch::started(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    if (told_) return;
    pid_ = pid;
    settling_.emplace(services_.clock.now());
    lookLater();
}

void AppStartWatch::lookLater() {
    // The captured shared pointer keeps the watch alive until the scheduled look runs.
    next_ = services_.scheduler.schedule(settling_->nextLook(services_.clock.now()), [self = shared_from_this()] {
        std::unique_lock lock(self->mutex_);
        self->next_ = {};
        if (self->told_) return;
        const ProcessActivity::Tree tree =
            self->services_.activity ? self->services_.activity(self->pid_) : ProcessActivity::Tree{};
        if (self->settling_->looked(self->services_.clock.now(), tree)) return self->tell(lock, std::nullopt);
        self->lookLater();
    });
}

void AppStartWatch::ended(const Termination& termination) {
    std::unique_lock lock(mutex_);
    if (told_) return;
    // Cancelling the pending look keeps it from running after the outcome is told.
    if (next_) services_.scheduler.cancel(std::exchange(next_, {}));
    tell(lock, failure(termination));
}

void AppStartWatch::tell(std::unique_lock<std::mutex>& lock, std::optional<std::string> failure) {
    if (std::exchange(told_, true)) return;
    lock.unlock();
    if (outcome_) outcome_(std::move(failure));
}

std::optional<std::string> AppStartWatch::failure(const Termination& termination) {
    if (termination.reason == Termination::Reason::signaled) {
        // sigabbrev_np gives the name without "SIG"; for a number it does not know, the text reads
        // "signal <n>".
        const char* name = sigabbrev_np(termination.code);
        return "it was ended by " + (name ? "SIG" + std::string(name) : "signal " + std::to_string(termination.code)) +
               " as it started";
    }
    // Status 0 counts as opened.
    if (termination.code == 0) return std::nullopt;
    return "it quit with status " + std::to_string(termination.code) + " as it started";
}

} // namespace kivo
