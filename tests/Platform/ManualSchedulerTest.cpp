/*
 * Checks ManualScheduler and ManualClock, which stand in for real time in tests. The scheduler
 * reads the clock it is given. advance moves that clock to each due time in turn, runs the
 * callback there, then moves on to the end of the step. runDue runs what is already due without
 * moving the clock. Tokens returned by schedule identify callbacks for cancel.
 */
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using kivo::Clock;
using kivo::ManualClock;
using kivo::ManualScheduler;
using kivo::Seconds;

namespace {

struct Fired {
    std::string name;
    Clock::Duration at;  // since the test began
};

// Each test gets a fresh clock, a scheduler bound to it, and a start time captured when the
// fixture is built, so the times in fired are relative to that moment.
class ManualSchedulerTest : public testing::Test {
protected:
    ManualClock clock;
    ManualScheduler scheduler{clock};
    Clock::TimePoint start = clock.now();
    std::vector<Fired> fired;

    // The lambda copies name and reads the clock when it runs, which is how the test sees the time
    // each callback was given.
    kivo::Scheduler::Token record(Seconds delay, std::string name) {
        return scheduler.schedule(delay, [this, name] { fired.push_back({name, clock.now() - start}); });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& f : fired) result.push_back(f.name);
        return result;
    }
};

} // namespace

TEST_F(ManualSchedulerTest, RunsDueCallbacksInDueOrderWithTheClockAtEachDueTime) {
    record(Seconds(0.25), "debounce");
    record(Seconds(0.09), "first at 0.09");
    record(90ms, "second at 0.09");
    record(5s, "wait");

    // 89ms is one short of the earliest due time, so nothing runs.
    scheduler.advance(89ms);
    EXPECT_TRUE(fired.empty());

    // 0.211s brings the total to 300ms. The two 90ms callbacks run in schedule order, debounce
    // runs at 250ms, and only the 5s callback stays pending.
    scheduler.advance(Seconds(0.211));
    ASSERT_EQ(names(), (std::vector<std::string>{"first at 0.09", "second at 0.09", "debounce"}));
    EXPECT_EQ(fired[0].at, 90ms);
    EXPECT_EQ(fired[1].at, 90ms);
    EXPECT_EQ(fired[2].at, 250ms);
    EXPECT_EQ(clock.now() - start, 300ms);
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // The clock stops at 5s for wait, then ends at 10.3s.
    scheduler.advance(10s);
    EXPECT_EQ(fired.back().name, "wait");
    EXPECT_EQ(fired.back().at, 5s);
    EXPECT_EQ(clock.now() - start, 10300ms);
}

// cancel returns true only for a pending callback. The replacement is scheduled at 200ms and falls
// due at 450ms, so it has not run 100ms later but has run 150ms after that.
TEST_F(ManualSchedulerTest, CancelledCallbackNeverRunsAndCancelReportsWhetherItWasPending) {
    auto first = record(Seconds(0.25), "first");
    scheduler.advance(200ms);
    EXPECT_TRUE(scheduler.cancel(first));
    EXPECT_FALSE(scheduler.cancel(first));
    auto restarted = record(Seconds(0.25), "restarted");

    scheduler.advance(100ms);
    EXPECT_TRUE(fired.empty());
    scheduler.advance(150ms);
    ASSERT_EQ(names(), std::vector<std::string>{"restarted"});
    EXPECT_EQ(fired[0].at, 450ms);

    // A token that already ran, or one never issued, reports false, and each schedule call gets a
    // new token.
    EXPECT_FALSE(scheduler.cancel(restarted));
    EXPECT_FALSE(scheduler.cancel(kivo::Scheduler::Token{12345}));
    EXPECT_NE(first, restarted);
}

// Callbacks added while the 1s callback runs are timed from 1s. The 0s one runs next at 1s and
// chained runs at 2s. The cancelled one never runs, and the 11s one stays pending after the 5s
// step.
TEST_F(ManualSchedulerTest, CallbacksScheduledByCallbacksRunWhenTheyFallDueInTheSameStep) {
    scheduler.schedule(1s, [this] {
        record(1s, "chained");
        record(0s, "immediately");
        record(10s, "later");
        scheduler.cancel(record(2s, "cancelled inside"));
    });

    scheduler.advance(5s);
    ASSERT_EQ(names(), (std::vector<std::string>{"immediately", "chained"}));
    EXPECT_EQ(fired[0].at, 1s);
    EXPECT_EQ(fired[1].at, 2s);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

// A negative delay is due at once. runDue runs only callbacks already due and leaves the clock
// where it is.
TEST_F(ManualSchedulerTest, RunDueRunsWhatTheClockAlreadyPassedAndNegativeDelaysAreNow) {
    record(5s, "wait");
    record(-1s, "negative");
    scheduler.runDue();
    ASSERT_EQ(names(), std::vector<std::string>{"negative"});
    EXPECT_EQ(fired[0].at, 0s);

    clock.advance(6s);
    scheduler.runDue();
    ASSERT_EQ(names(), (std::vector<std::string>{"negative", "wait"}));
    EXPECT_EQ(clock.now() - start, 6s);  // runDue never moves the clock back to the due time
}

// Advancing moves the steady and the wall clock together, while setWallNow moves the wall clock
// alone. A negative advance throws and leaves the steady time unchanged.
TEST(ManualClock, AdvancingMovesBothClocksAndWallTimeCanBeSetAlone) {
    auto wallStart = std::chrono::sys_days(std::chrono::year(2024) / 3 / 1);
    ManualClock clock(wallStart);
    auto start = clock.now();

    clock.advance(Seconds(0.09));
    EXPECT_EQ(clock.now() - start, 90ms);
    EXPECT_EQ(clock.wallNow() - wallStart, 90ms);

    clock.setWallNow(wallStart - 24h);
    EXPECT_EQ(clock.wallNow(), wallStart - 24h);
    EXPECT_EQ(clock.now() - start, 90ms);

    EXPECT_THROW(clock.advance(-1ms), std::invalid_argument);
    EXPECT_EQ(clock.now() - start, 90ms);
}
