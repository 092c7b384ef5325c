#include "Platform/Linux/AppStartWatch.h"

#include <cstring>
#include <utility>

namespace kivo {

std::shared_ptr<AppStartWatch> AppStartWatch::make(Scheduler& scheduler, Outcome outcome) {
    return std::shared_ptr<AppStartWatch>(new AppStartWatch(scheduler, std::move(outcome)));
}

void AppStartWatch::started() {
    std::lock_guard lock(mutex_);
    if (told_) return;
    settle_ = scheduler_.schedule(settleTime, [self = shared_from_this()] {
        std::unique_lock lock(self->mutex_);
        self->settle_ = {};
        self->tell(lock, std::nullopt);
    });
}

void AppStartWatch::ended(const Termination& termination) {
    std::unique_lock lock(mutex_);
    if (told_) return;
    if (settle_) scheduler_.cancel(std::exchange(settle_, {}));
    tell(lock, failure(termination));
}

void AppStartWatch::tell(std::unique_lock<std::mutex>& lock, std::optional<std::string> failure) {
    if (std::exchange(told_, true)) return;
    lock.unlock();
    if (outcome_) outcome_(std::move(failure));
}

std::optional<std::string> AppStartWatch::failure(const Termination& termination) {
    if (termination.reason == Termination::Reason::signaled) {
        const char* name = sigabbrev_np(termination.code);
        return "it was ended by " + (name ? "SIG" + std::string(name) : "signal " + std::to_string(termination.code)) +
               " as it started";
    }
    if (termination.code == 0) return std::nullopt;
    return "it quit with status " + std::to_string(termination.code) + " as it started";
}

} // namespace kivo
