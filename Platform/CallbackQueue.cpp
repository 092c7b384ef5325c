#include "Platform/CallbackQueue.h"

#include <algorithm>

namespace kivo {

Clock::TimePoint CallbackQueue::dueAfter(Clock::TimePoint now, Seconds delay) {
    return now + std::max(Clock::duration(delay), Clock::Duration::zero());
}

Scheduler::Token CallbackQueue::add(Clock::TimePoint due, Scheduler::Callback callback) {
    std::uint64_t id = ++lastId_;
    queue_.emplace(Key{due, id}, std::move(callback));
    dueById_.emplace(id, due);
    return Scheduler::Token{id};
}

bool CallbackQueue::cancel(Scheduler::Token token) {
    auto found = dueById_.find(token.value);
    if (found == dueById_.end()) return false;
    queue_.erase(Key{found->second, token.value});
    dueById_.erase(found);
    return true;
}

std::pair<Clock::TimePoint, Scheduler::Callback> CallbackQueue::pop() {
    auto node = queue_.extract(queue_.begin());
    dueById_.erase(node.key().second);
    return {node.key().first, std::move(node.mapped())};
}

} // namespace kivo
