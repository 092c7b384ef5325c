#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace kivo;

TEST(Async, WorkHopsFromAPoolThreadBackToTheMainThread) {
    QtMainQueue main;
    ThreadPoolExecutor executor;
    std::atomic<bool> ranOffMain = false;
    QThread* resultThread = nullptr;
    executor.run(TaskPriority::userInitiated, [&](std::stop_token) {
        ranOffMain = QThread::currentThread() != QCoreApplication::instance()->thread();
        main.post([&] { resultThread = QThread::currentThread(); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultThread != nullptr; }, 10000));
    EXPECT_TRUE(ranOffMain);
    EXPECT_EQ(resultThread, QCoreApplication::instance()->thread());
}

TEST(Async, CancelledWorkNeverStartsAndRunningWorkSeesTheStop) {
    ManualExecutor executor;
    std::vector<int> ran;
    auto first = executor.run(TaskPriority::utility, [&](std::stop_token) { ran.push_back(1); });
    std::stop_token seen;
    auto second = executor.run(TaskPriority::appleEvents, [&](std::stop_token token) {
        seen = token;
        ran.push_back(2);
    });
    first.cancel();
    EXPECT_EQ(executor.nextPriority(), TaskPriority::utility);
    EXPECT_EQ(executor.runAll(), 2u);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(seen.stop_requested());
    second.cancel();
    EXPECT_TRUE(seen.stop_requested());
}

TEST(Async, ManualMainQueueRunsWorkPostedWhileDraining) {
    ManualMainQueue main;
    std::vector<int> order;
    main.post([&] {
        order.push_back(1);
        main.post([&] { order.push_back(3); });
    });
    main.post([&] { order.push_back(2); });
    EXPECT_EQ(main.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(main.pendingCount(), 0u);
}

TEST(Async, QtSchedulerFiresInOrderAndCancelsPendingTimers) {
    QtScheduler scheduler;
    std::vector<int> fired;
    scheduler.schedule(Seconds(0.02), [&] { fired.push_back(2); });
    auto cancelled = scheduler.schedule(Seconds(0.01), [&] { fired.push_back(99); });
    scheduler.schedule(Seconds(-1), [&] {
        fired.push_back(1);
        scheduler.schedule(Seconds(0), [&] { fired.push_back(3); });
    });
    EXPECT_TRUE(scheduler.cancel(cancelled));
    EXPECT_FALSE(scheduler.cancel(cancelled));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() >= 3; }, 10000));
    EXPECT_EQ(fired.front(), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 99), 0);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3), 1);
}
