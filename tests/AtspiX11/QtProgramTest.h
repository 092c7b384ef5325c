#pragma once
// A test against a real Qt Widgets program that each test starts afresh on the shared bus and
// ends again.
#include "tests/AtspiX11/SharedAccessibilityBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kivo::testing {

class QtProgramTest : public ::testing::Test {
protected:
    static constexpr auto startLimit = std::chrono::seconds(20);

    static void SetUpTestSuite() {
        auto& shared = SharedAccessibilityBus::get();
        bus = shared.bus.get();
        startError = shared.startError;
        ax = shared.ax.get();
    }

    void SetUp() override {
        if (!bus) GTEST_SKIP() << "needs an X display";
        ASSERT_FALSE(startError) << *startError;
    }
    void TearDown() override {
        if (bus && fixture > 0) bus->end(fixture);
    }

    // Starts the program with its accessibility on and waits for the bus to answer.
    void launch(const std::vector<std::string>& command) {
        fixture = bus->launch(command, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_QPA_PLATFORM=xcb"});
        ASSERT_GT(fixture, 0);
        ASSERT_TRUE(pollUntil(startLimit, [&] { return ax->checkTrust(); })) << "the accessibility bus does not answer";
    }

    static inline AccessibilityBus* bus = nullptr;
    static inline std::optional<std::string> startError;
    static inline AtspiAccessibility* ax = nullptr;
    pid_t fixture = 0;
};

} // namespace kivo::testing
