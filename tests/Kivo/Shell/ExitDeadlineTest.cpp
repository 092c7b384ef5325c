#include "Kivo/Shell/ExitDeadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kivo {
namespace {

using namespace std::chrono_literals;

TEST(ExitDeadline, EndsTheProcessOnlyWhenTheOrderlyEndOutlastsTheLimit) {
    std::atomic<int> expired = 0;
    {
        ExitDeadline deadline(50ms, [&] { ++expired; });
        std::this_thread::sleep_for(300ms);  // an end that takes too long
        EXPECT_EQ(expired, 1);
    }
    const auto began = std::chrono::steady_clock::now();
    {
        ExitDeadline deadline(10s, [&] { ++expired; });
        std::this_thread::sleep_for(20ms);  // an end in time
    }
    EXPECT_EQ(expired, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s) << "disarming does not wait out the limit";
}

} // namespace
} // namespace kivo
