#pragma once
// The pending callbacks of a Scheduler in due order (ties in scheduling order), cancellable by token.
// Holds no lock of its own: the scheduler that owns it guards it.
#include "Platform/Scheduler.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

namespace kivo {

class CallbackQueue {
public:
    // Due time, then scheduling order; the id is the token's value.
    using Key = std::pair<Clock::TimePoint, std::uint64_t>;

    // When a callback scheduled at `now` with `delay` falls due; a negative delay counts as zero.
    static Clock::TimePoint dueAfter(Clock::TimePoint now, Seconds delay);

    Scheduler::Token add(Clock::TimePoint due, Scheduler::Callback callback);
    // True when the callback was still queued and is now gone.
    bool cancel(Scheduler::Token token);

    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    // The earliest entry; only when not empty.
    const Key& front() const { return queue_.begin()->first; }
    // Takes the earliest callback out with its due time; only when not empty.
    std::pair<Clock::TimePoint, Scheduler::Callback> pop();

private:
    std::uint64_t lastId_ = 0;
    std::map<Key, Scheduler::Callback> queue_;
    std::unordered_map<std::uint64_t, Clock::TimePoint> dueById_;
};

} // namespace kivo
