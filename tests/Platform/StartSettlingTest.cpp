// The settling rule on what each look finds, given as plain values.
#include "Platform/Linux/AppStartWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace kivo;

TEST(StartSettling, AnAppSettlesOnTheRestTheKernelCountsAtALookThatFindsItAtRest) {
    struct Look {
        double at;  // seconds after the start
        bool working = false;
        double processorTime = 0;
        std::optional<double> rest;  // none: the kernel keeps no waits
    };
    struct Case {
        const char* name;
        std::vector<Look> looks;
        // The look that finds it settled, if any.
        std::optional<std::size_t> settles;
    };
    // Looks every quarter second, one of them finding it working.
    const auto everyQuarter = [](double until, const auto& rest, double workingAt = -1) {
        std::vector<Look> looks;
        for (double at = 0.25; at <= until; at += 0.25) looks.push_back({at, at == workingAt, 0, rest(at)});
        return looks;
    };
    const Case cases[] = {
        {"rested past the settle time, looked at late and first found busy for a moment",
         {{0.25, true, 0.01, 0.0}, {3.0, true, 0.02, 2.7}, {3.3, false, 0.02, 2.9}},
         2},
        {"rested the settle time but found busy at every look", {{2.5, true, 0.1, 2.4}, {2.75, true, 0.1, 2.6}}, {}},
        {"found at rest at every look, but held back between them",
         everyQuarter(4, [](double at) { return std::min(at, 1.0); }),
         {}},
        {"still short of the settle time", {{1.9, false, 0, 1.9}}, {}},
        {"used the processor the settle time, busy still", {{0.25, true, 1.0, 0}, {2.5, true, 2.0, 0}}, 1},
        {"no count from the kernel: looks that find it at rest add up",
         everyQuarter(3, [](double) { return std::optional<double>(); }, 1.0),
         8},
        {"no count from the kernel, looked at late", {{3.0, false, 0, std::nullopt}}, 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const Clock::TimePoint start{};
        StartSettling settling(start);
        std::optional<std::size_t> settled;
        for (std::size_t index = 0; index < each.looks.size() && !settled; ++index) {
            const Look& look = each.looks[index];
            const ProcessActivity::Tree tree{look.working, Seconds(look.processorTime),
                                             look.rest ? std::optional<Seconds>(*look.rest) : std::nullopt};
            if (settling.looked(start + Clock::duration(Seconds(look.at)), tree)) settled = index;
        }
        EXPECT_EQ(settled, each.settles);
    }
}
