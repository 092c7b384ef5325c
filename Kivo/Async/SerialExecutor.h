#pragma once
// One worker thread that runs work strictly in order: the home of a component that must never be
// used from two threads at once and must never block the main thread (the clipboard store).
#include "Kivo/Async/Executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kivo {

class SerialExecutor final : public Executor {
public:
    SerialExecutor();
    // Finishes the work already queued, then joins the thread.
    ~SerialExecutor() override;

    // The priority is ignored: there is one thread.
    TaskHandle run(TaskPriority priority, Work work) override;

private:
    struct Task {
        Work work;
        std::stop_token token;
    };
    void loop(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Task> pending_;
    std::jthread thread_;
};

} // namespace kivo
