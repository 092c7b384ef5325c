#include "Kivo/Async/SerialExecutor.h"

namespace kivo {

SerialExecutor::SerialExecutor() : thread_([this](std::stop_token stop) { loop(stop); }) {}

SerialExecutor::~SerialExecutor() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

TaskHandle SerialExecutor::run(TaskPriority, Work work) {
    std::stop_source source;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::move(work), source.get_token()});
    }
    wake_.notify_one();
    return TaskHandle(std::move(source));
}

void SerialExecutor::loop(std::stop_token stop) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return !pending_.empty() || stop.stop_requested(); });
            if (pending_.empty()) return;
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        // Work cancelled before it began never runs, as on the thread pools.
        if (!task.token.stop_requested()) task.work(task.token);
    }
}

} // namespace kivo
