#include "Platform/Linux/ThreadScheduler.h"

#include <algorithm>

namespace kivo {

ThreadScheduler::ThreadScheduler() : worker_([this](std::stop_token stop) { run(stop); }) {}

ThreadScheduler::~ThreadScheduler() {
    worker_.request_stop();
    worker_.join();
}

Scheduler::Token ThreadScheduler::schedule(Seconds delay, Callback callback) {
    Clock::TimePoint due =
        std::chrono::steady_clock::now() + std::max(Clock::duration(delay), Clock::Duration::zero());
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = ++lastId_;
        queue_.emplace(Key{due, id}, std::move(callback));
        dueById_.emplace(id, due);
    }
    wake_.notify_one();
    return Token{id};
}

bool ThreadScheduler::cancel(Token token) {
    std::lock_guard lock(mutex_);
    auto found = dueById_.find(token.value);
    if (found == dueById_.end()) return false;
    queue_.erase(Key{found->second, token.value});
    dueById_.erase(found);
    return true;
}

void ThreadScheduler::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (queue_.empty()) {
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            continue;
        }
        Key head = queue_.begin()->first;
        if (std::chrono::steady_clock::now() < head.first) {
            // Wakes early when an earlier callback is scheduled or the head is cancelled.
            wake_.wait_until(lock, stop, head.first,
                             [&] { return queue_.empty() || queue_.begin()->first != head; });
            continue;
        }
        Callback callback = std::move(queue_.extract(queue_.begin()).mapped());
        dueById_.erase(head.second);
        lock.unlock();
        if (callback) callback();
        callback = nullptr;  // its captures may schedule in their destructors: not under the lock
        lock.lock();
    }
}

} // namespace kivo
