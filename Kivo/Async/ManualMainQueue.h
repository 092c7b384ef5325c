#pragma once
// A main queue for tests: posted work waits until the test drains it on its own thread.
#include "Kivo/Async/MainQueue.h"

#include <deque>
#include <mutex>

namespace kivo {

class ManualMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs posted work, including work posted while draining; returns how many ran.
    std::size_t drain() {
        std::size_t count = 0;
        while (auto work = next()) {
            work();
            ++count;
        }
        return count;
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

private:
    std::function<void()> next() {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return {};
        auto work = std::move(pending_.front());
        pending_.pop_front();
        return work;
    }

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

} // namespace kivo
