#pragma once
// The engine's real scheduler: one worker thread that runs each callback when it falls due
// on the steady clock. Callbacks run on that thread, one at a time, and must not throw.
#include "Platform/Scheduler.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace kivo {

class ThreadScheduler final : public Scheduler {
public:
    ThreadScheduler();
    // Waits for a running callback to return; pending ones never run.
    ~ThreadScheduler() override;
    ThreadScheduler(const ThreadScheduler&) = delete;
    ThreadScheduler& operator=(const ThreadScheduler&) = delete;

    Token schedule(Seconds delay, Callback callback) override;
    bool cancel(Token token) override;

private:
    using Key = std::pair<Clock::TimePoint, std::uint64_t>;
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::uint64_t lastId_ = 0;
    std::map<Key, Callback> queue_;
    std::unordered_map<std::uint64_t, Clock::TimePoint> dueById_;
    std::jthread worker_;  // last, so that it starts after and stops before the members it uses
};

} // namespace kivo
