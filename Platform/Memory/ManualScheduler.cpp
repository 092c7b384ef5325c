#include "Platform/Memory/ManualScheduler.h"

#include <algorithm>

namespace kivo {

ManualScheduler::ManualScheduler(ManualClock& clock) : clock_(clock) {}

Scheduler::Token ManualScheduler::schedule(Seconds delay, Callback callback) {
    Clock::TimePoint due = clock_.now() + std::max(Clock::duration(delay), Clock::Duration::zero());
    std::lock_guard lock(mutex_);
    std::uint64_t id = ++lastId_;
    queue_.emplace(Key{due, id}, std::move(callback));
    dueById_.emplace(id, due);
    return Token{id};
}

bool ManualScheduler::cancel(Token token) {
    std::lock_guard lock(mutex_);
    auto found = dueById_.find(token.value);
    if (found == dueById_.end()) return false;
    queue_.erase(Key{found->second, token.value});
    dueById_.erase(found);
    return true;
}

void ManualScheduler::advance(Seconds by) {
    runUntil(clock_.now() + std::max(Clock::duration(by), Clock::Duration::zero()));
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
            if (queue_.empty() || queue_.begin()->first.first > until) break;
            auto node = queue_.extract(queue_.begin());
            due = node.key().first;
            dueById_.erase(node.key().second);
            callback = std::move(node.mapped());
        }
        // The lock is released so that the callback may schedule and cancel.
        if (due > clock_.now()) clock_.advanceTo(due);
        if (callback) callback();
    }
    if (until > clock_.now()) clock_.advanceTo(until);
}

} // namespace kivo
