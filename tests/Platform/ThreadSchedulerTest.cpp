#include "Platform/Linux/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using kivo::ThreadScheduler;

namespace {

// Collects callback names from the worker thread; waits with a generous limit, never a fixed sleep.
class Recorder {
public:
    void add(const std::string& name) {
        {
            std::lock_guard lock(mutex_);
            names_.push_back(name);
        }
        changed_.notify_all();
    }
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return names_.size() >= count; });
        return names_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> names_;
};

} // namespace

TEST(ThreadScheduler, RunsCallbacksInDueOrderNotSchedulingOrder) {
    Recorder recorder;
    ThreadScheduler scheduler;
    auto scheduled = std::chrono::steady_clock::now();
    scheduler.schedule(60ms, [&] { recorder.add("late"); });
    scheduler.schedule(20ms, [&] { recorder.add("early"); });
    scheduler.schedule(20ms, [&] { recorder.add("early, second"); });

    EXPECT_EQ(recorder.waitFor(3), (std::vector<std::string>{"early", "early, second", "late"}));
    EXPECT_GE(std::chrono::steady_clock::now() - scheduled, 60ms);
}

TEST(ThreadScheduler, CancelledCallbackNeverRuns) {
    Recorder recorder;
    ThreadScheduler scheduler;
    // Due well before the kept one, so that it would have been recorded first had it run.
    auto cancelled = scheduler.schedule(200ms, [&] { recorder.add("cancelled"); });
    scheduler.schedule(250ms, [&] { recorder.add("kept"); });
    ASSERT_TRUE(scheduler.cancel(cancelled));

    EXPECT_EQ(recorder.waitFor(1), std::vector<std::string>{"kept"});
    EXPECT_FALSE(scheduler.cancel(cancelled));
}

TEST(ThreadScheduler, CallbacksMayScheduleMore) {
    Recorder recorder;
    ThreadScheduler scheduler;
    scheduler.schedule(0s, [&] {
        recorder.add("outer");
        scheduler.schedule(5ms, [&] { recorder.add("inner"); });
    });
    EXPECT_EQ(recorder.waitFor(2), (std::vector<std::string>{"outer", "inner"}));
}

TEST(ThreadScheduler, DestroyingItDropsPendingCallbacksWithoutWaitingForThem) {
    std::atomic<bool> ran = false;
    auto before = std::chrono::steady_clock::now();
    {
        ThreadScheduler scheduler;
        scheduler.schedule(1h, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}
