#include "Kivo/Shell/EndLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace kivo {
namespace {

// Each case runs in a child of its own: a quit signal that is not handled ends the process.
TEST(EndLogDeathTest, AQuitSignalAfterTheOrderlyEndIsTheSameRequestOnlyIfOneCameBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int endedInOrder = 7;
    const auto endThenSignal = [](bool signalledBefore) {
        {
            EndLog log{Logger()};
            if (signalledBefore) ::raise(SIGINT);
        }
        // Ctrl+C pressed again while main returns and the process's objects go.
        ::raise(SIGINT);
        std::fflush(nullptr);
        ::_exit(endedInOrder);
    };
    EXPECT_EXIT(endThenSignal(true), ::testing::ExitedWithCode(endedInOrder), "")
        << "a repeat within the grace, after the log is gone, is still the request under way";
    EXPECT_EXIT(endThenSignal(false), ::testing::KilledBySignal(SIGINT), "")
        << "with no quit under way, the first signal after the log is gone acts as it would without it";
}

} // namespace
} // namespace kivo
