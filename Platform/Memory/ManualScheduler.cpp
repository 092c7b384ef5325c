/*
 * Runs queued callbacks only when a test moves time: each is popped under the mutex, the shared
 * ManualClock is moved to its due time, and it is then called without the lock.
 */
#include "Platform/Memory/ManualScheduler.h"

#include <tuple>

namespace kivo {

ManualScheduler::ManualScheduler(ManualClock& clock) : clock_(clock) {}

Scheduler::Token ManualScheduler::schedule(Seconds delay, Callback callback) {
    Clock::TimePoint due = CallbackQueue::dueAfter(clock_.now(), delay);
    std::lock_guard lock(mutex_);
    return queue_.add(due, std::move(callback));
}

bool ManualScheduler::cancel(Token token) {
    std::lock_guard lock(mutex_);
    return queue_.cancel(token);
}

void ManualScheduler::advance(Seconds by) {
    // The target is fixed from the clock before any callback runs.
    runUntil(CallbackQueue::dueAfter(clock_.now(), by));
}

void ManualScheduler::runDue() { runUntil(clock_.now()); }

std::size_t ManualScheduler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ManualScheduler::runUntil(Clock::TimePoint until) {
    for (;;) {
        Callback callback;
        Clock::TimePoint due;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.front().first > until) break;
            std::tie(due, callback) = queue_.pop();
        }
        // The lock is released so that the callback may schedule and cancel.
        if (due > clock_.now()) clock_.advanceTo(due);
        if (callback) callback();
    }
    // Ends at the target even when the last callback fell due earlier or none was queued.
    if (until > clock_.now()) clock_.advanceTo(until);
}

} // namespace kivo
