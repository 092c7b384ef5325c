#pragma once
// The engine's real scheduler: one worker thread that runs each callback when it falls due
// on the steady clock. Callbacks run on that thread, one at a time, and must not throw.
#include "Platform/CallbackQueue.h"
#include "Platform/Scheduler.h"

#include <condition_variable>
#include <mutex>
#include <thread>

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
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    CallbackQueue queue_;
    std::jthread worker_;  // last, so that it starts after and stops before the members it uses
};

} // namespace kivo
