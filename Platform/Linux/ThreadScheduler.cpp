#include "Platform/Linux/ThreadScheduler.h"

namespace kivo {

ThreadScheduler::ThreadScheduler() : worker_([this](std::stop_token stop) { run(stop); }) {}

ThreadScheduler::~ThreadScheduler() {
    worker_.request_stop();
    worker_.join();
}

Scheduler::Token ThreadScheduler::schedule(Seconds delay, Callback callback) {
    Clock::TimePoint due = CallbackQueue::dueAfter(std::chrono::steady_clock::now(), delay);
    Token token;
    {
        std::lock_guard lock(mutex_);
        token = queue_.add(due, std::move(callback));
    }
    wake_.notify_one();
    return token;
}

bool ThreadScheduler::cancel(Token token) {
    std::lock_guard lock(mutex_);
    return queue_.cancel(token);
}

void ThreadScheduler::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (queue_.empty()) {
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            continue;
        }
        CallbackQueue::Key head = queue_.front();
        if (std::chrono::steady_clock::now() < head.first) {
            // Wakes early when an earlier callback is scheduled or the head is cancelled.
            wake_.wait_until(lock, stop, head.first,
                             [&] { return queue_.empty() || queue_.front() != head; });
            continue;
        }
        Callback callback = queue_.pop().second;
        lock.unlock();
        if (callback) callback();
        callback = nullptr;  // its captures may schedule in their destructors: not under the lock
        lock.lock();
    }
}

} // namespace kivo
