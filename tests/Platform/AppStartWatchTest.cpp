// An app Kivo runs itself, held back on a busy machine so that no look comes before the app has
// ended: the real launcher tells the end with what the kernel kept of the app.
#include "Platform/Linux/AppStartWatch.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

using namespace kivo;

TEST(AppStartWatch, AnAppThatEndedBeforeAnyLookOpenedIfItHadRestedTheSettleTime) {
    struct Row {
        const char* name;
        const char* script;
        std::optional<std::string> failure;
    };
    const Row rows[] = {
        {"rests 2.5 s, then quits with status 1", "sleep 2.5; exit 1", std::nullopt},
        {"quits with status 1 at once", "exit 1", "it quit with status 1 as it started"},
    };
    ManualClock clock;
    ManualScheduler scheduler{clock};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::mutex mutex;
        std::condition_variable told;
        std::optional<std::optional<std::string>> outcome;
        auto watch = AppStartWatch::make({scheduler, clock, &ProcessActivity::ofTree},
                                         [&](std::optional<std::string> failure) {
                                             std::lock_guard lock(mutex);
                                             outcome = std::move(failure);
                                             told.notify_all();
                                         });
        // Last: gone, with its reaper, before what the handlers reach.
        PosixProcessLauncher launcher;
        const auto started = launcher.start("/bin/sh", {"-c", row.script}, ProcessLauncher::ErrorOutput::detached,
                                            [watch](std::int32_t, const ProcessLauncher::Termination& termination) {
                                                watch->ended(termination);
                                            });
        ASSERT_TRUE(started);
        watch->started(*started.pid());
        std::unique_lock lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(60), [&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, row.failure);
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}
