#pragma once
// An executor for tests: work waits until the test runs it, on the test's thread, so
// the order of background results and cancellations is the test's to choose.
#include "Kivo/Async/Executor.h"

#include <deque>
#include <mutex>
#include <optional>

namespace kivo {

class ManualExecutor final : public Executor {
public:
    TaskHandle run(TaskPriority priority, Work work) override {
        std::stop_source source;
        std::lock_guard lock(mutex_);
        pending_.push_back({priority, std::move(work), source.get_token()});
        return TaskHandle(std::move(source));
    }

    // Runs queued work (also work queued meanwhile) that was not cancelled; returns how many ran.
    std::size_t runAll() {
        std::size_t count = 0;
        while (runNext()) ++count;
        return count;
    }

    bool runNext() {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return false;
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        if (!task.token.stop_requested()) task.work(task.token);
        return true;
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

    std::optional<TaskPriority> nextPriority() const {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return std::nullopt;
        return pending_.front().priority;
    }

private:
    struct Task {
        TaskPriority priority{};
        Work work;
        std::stop_token token;
    };
    mutable std::mutex mutex_;
    std::deque<Task> pending_;
};

} // namespace kivo
