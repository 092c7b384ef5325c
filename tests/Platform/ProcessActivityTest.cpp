#include "Platform/Linux/ProcessActivity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using kivo::ProcessActivity;

TEST(ProcessActivity, ReadsTheStateTimesAndStartAfterTheCommandName) {
    struct Case {
        const char* name;
        const char* stat;
        std::optional<char> state;
        std::uint64_t ticks = 0;
        std::uint64_t reapedTicks = 0;
        std::uint64_t startTicks = 0;
    };
    const Case cases[] = {
        {"plain",
         "42 (reader) S 1 42 42 0 -1 4194560 500 0 0 0 17 5 3 4 20 0 3 0 76073 3133440 411 18446744073709551615 "
         "94914133708800 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n",
         'S', 22, 7, 76073},
        {"name with spaces and parentheses", "42 (a (b) c) R 1 42 42 0 -1 0 0 0 0 0 1 2 0 0 20 0 1 0 900 0 0\n", 'R', 3,
         0, 900},
        {"stopped, the line ending at its start", "7 (x) T 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5\n", 'T', 0, 0, 5},
        {"cut short before its start", "42 (reader) S 1 42 42 0 -1 0 0 0 0 0 17 5 0 0 20 0 3 0\n", std::nullopt},
        {"no name", "42 reader S 1", std::nullopt},
        {"not a number", "42 (reader) S 1 42 42 0 -1 0 0 0 0 0 x 5 0 0 20 0 1 0 900 0", std::nullopt},
        {"a start that is not a number", "42 (reader) S 1 42 42 0 -1 0 0 0 0 0 1 5 0 0 20 0 1 0 9x0 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = ProcessActivity::parse(c.stat);
        ASSERT_EQ(activity.has_value(), c.state.has_value());
        if (!activity) continue;
        EXPECT_EQ(activity->state, *c.state);
        EXPECT_EQ(activity->cpuTicks, c.ticks);
        EXPECT_EQ(activity->reapedCpuTicks, c.reapedTicks);
        EXPECT_EQ(activity->startTicks, c.startTicks);
    }
}

TEST(ProcessActivity, ReadsAThreadsWaitForAProcessorFromItsSchedulingCounts) {
    struct Case {
        const char* schedstat;
        std::optional<std::uint64_t> wait;
    };
    const Case cases[] = {
        {"90246 80536 2\n", 80536},
        {"1200345678 9876543210 4521", 9876543210},
        {"0 0 0\n", 0},
        {"", std::nullopt},
        {"90246 80536", std::nullopt},
        {"90246 8053x 2\n", std::nullopt},
        {"90246 -5 2\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessActivity::parseProcessorWait(c.schedstat), c.wait) << '"' << c.schedstat << '"';
}

TEST(ProcessActivity, TellsARunningProcessFromAStoppedOneAndAGoneOne) {
    const auto self = ProcessActivity::of(::getpid());
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->working()) << self->state;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    const auto stopped = ProcessActivity::of(child);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->stopped()) << stopped->state;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(ProcessActivity::of(child)) << "reaped";
}

// A program at rest is not working; one spinning is, and so is one whose child spins.
TEST(ProcessActivity, TellsWhetherAProcessOrOneItStartedIsWorking) {
    struct Case {
        const char* name;
        const char* script;
        bool working;
    };
    const Case cases[] = {
        {"asleep", "exec sleep 30", false},
        {"spinning", "while :; do :; done", true},
        {"waiting for a child that spins", "sh -c 'while :; do :; done'; :", true},
        {"waiting for a child asleep", "sleep 30; :", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A group of its own, which the end of the case stops whole.
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", each.script, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once the shell has started its child (starting is work), looked at over a while: a
        // spinning process is running or waiting for a processor at every look, and one at rest
        // is seen at rest at some look however busy the machine is.
        ::usleep(300'000);
        int working = 0;
        constexpr int looks = 50;
        for (int look = 0; look < looks; ++look) {
            ::usleep(20'000);
            if (ProcessActivity::ofTree(pid).working) ++working;
        }
        if (each.working) {
            EXPECT_EQ(working, looks);
            EXPECT_GT(ProcessActivity::ofTree(pid).processorTime, Seconds(0.1)) << "a second of spinning used no time";
        } else {
            EXPECT_LT(working, looks);
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// The rest is the kernel's count from when the tree's first process started, whenever it is
// looked at: one asleep rests nearly all along; one whose child spins rests not at all, and
// neither does a spinner the machine holds back, though it runs for a third of the time: it
// shares its one processor with two busy loops.
TEST(ProcessActivity, CountsATreesRestFromItsStartLessWhatItRanAndWaitedForAProcessor) {
    if (!std::filesystem::exists("/proc/self/schedstat")) GTEST_SKIP() << "this kernel keeps no waits";
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed)) ++processor;
    // In a group of its own, which the end of the case stops whole.
    const auto start = [processor](const char* script, bool pinned) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            if (pinned && ::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
            ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    struct Case {
        const char* name;
        const char* script;
        bool heldBack;
        bool rests;
    };
    const Case cases[] = {
        {"asleep", "exec sleep 30", false, true},
        {"waiting for a child that spins", "sh -c 'while :; do :; done'; :", false, false},
        {"held back by a busy machine", "while :; do :; done", true, false},
    };
    constexpr Seconds waited{1.5};
    constexpr Seconds between{1.0};
    // A busy machine may hold a new process back before it ever sleeps; that is no rest.
    const auto asleep = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        return line.find("(sleep)") != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const pid_t busyLoops = each.heldBack ? start("sh -c 'while :; do :; done' & while :; do :; done", true) : 0;
        ASSERT_GE(busyLoops, 0);
        const auto before = std::chrono::steady_clock::now();
        const pid_t pid = start(each.script, each.heldBack);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(waited);
        if (each.rests) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!asleep(pid) && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const ProcessActivity::Tree tree = ProcessActivity::ofTree(pid);
        const Seconds age = std::chrono::steady_clock::now() - before;
        std::this_thread::sleep_for(between);
        const ProcessActivity::Tree later = ProcessActivity::ofTree(pid);
        for (const pid_t group : {pid, busyLoops}) {
            if (group <= 0) continue;
            ::kill(-group, SIGKILL);
            ::waitpid(group, nullptr, 0);
        }
        ASSERT_TRUE(tree.rest);
        ASSERT_TRUE(later.rest);
        // Its start is kept in whole clock ticks.
        EXPECT_LE(*tree.rest, age + Seconds(0.02));
        if (each.rests) {
            EXPECT_GT(*later.rest - *tree.rest, between - Seconds(0.1)) << "asleep, it rested all along";
        } else {
            EXPECT_LT(*later.rest - *tree.rest, Seconds(0.3));
            EXPECT_LT(*later.rest, Seconds(0.3));
        }
        if (each.heldBack) {
            EXPECT_LT(tree.processorTime, waited * 0.6) << "it was not held back";
        }
    }
}
