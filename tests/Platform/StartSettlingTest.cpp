// The settling rules on what each look finds and on what the kernel keeps of an ended app, given
// as plain values.
#include "Platform/Linux/AppStartWatch.h"
#include "Platform/ProcessLauncher.h"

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

// The count of an app's rest on to an end no look saw coming, from what the kernel keeps of the
// process whose end is told: seconds since boot; the process started at 100.
TEST(RestToEnd, AnEndedAppSettledOnlyIfItRestedTheSettleTimeLessWhatItAndTheOthersRanAndWaited) {
    using Usage = ProcessLauncher::Usage;
    // at, started, processor time of all, of the main thread, and that thread's waits.
    const auto usage = [](double at, double all, double own, double ownWait) {
        return Usage{Seconds(at), Seconds(100), Seconds(all), Seconds(own), Seconds(ownWait)};
    };
    struct Mark {
        double rest;  // counted by the look; 0: the look found nothing of the app's to count
        Usage kept;
    };
    struct Case {
        const char* name;
        std::optional<Mark> mark;
        Usage end;
        bool settled;
    };
    const Case cases[] = {
        {"rested 2.5 s after a quick start, before any look", {}, usage(102.6, 0.05, 0.01, 0.005), true},
        {"failed at once", {}, usage(100.3, 0.05, 0.01, 0.005), false},
        {"rested 1.5 s, then failed", {}, usage(101.6, 0.05, 0.01, 0.005), false},
        // Its main thread waited three times as long as it ran: so, it is taken, did the others.
        {"held back by a busy machine: ran 1 s in 4 s and waited the rest", {},
         usage(104, 1.0, 0.01, 0.03), false},
        {"the main thread never ran", {}, usage(104, 0, 0, 0), false},
        {"found at rest 1.5 s by the last look, ended 1 s after it", Mark{1.5, usage(101.5, 0.05, 0.01, 0.005)},
         usage(102.5, 0.06, 0.011, 0.006), true},
        {"found busy by the last look, ended 1 s after it", Mark{0, usage(101.5, 0.05, 0.01, 0.005)},
         usage(102.5, 0.06, 0.011, 0.006), false},
        {"found at rest 1.5 s, then the one that tells its end waited 1.2 s for a processor",
         Mark{1.5, usage(101.5, 0.05, 0.01, 0.005)}, usage(103, 0.051, 0.011, 1.205), false},
        // Its main thread hardly waited while it decided, but has waited 20 times as long as it
        // ran since: so, it is taken, did the app for what it ran.
        {"the machine got busy after the last look", Mark{0, usage(100.5, 0.1, 0.1, 0.01)},
         usage(103.5, 0.4, 0.101, 0.03), false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RestToEnd count;
        if (each.mark && each.mark->rest > 0) count.restedUntil(Seconds(each.mark->rest), each.mark->kept);
        else if (each.mark) count.countFrom(each.mark->kept);
        EXPECT_EQ(count.settledBy(each.end), each.settled);
    }
}
