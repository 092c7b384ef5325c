#include "Platform/Linux/ProcessActivity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using kivo::ProcessActivity;

TEST(ProcessActivity, ReadsTheStateAndProcessorTimeAfterTheCommandName) {
    struct Case {
        const char* name;
        const char* stat;
        std::optional<char> state;
        std::uint64_t ticks;
    };
    const Case cases[] = {
        {"plain", "42 (reader) S 1 42 42 0 -1 4194560 500 0 0 0 17 5 0 0 20 0 3 0", 'S', 22},
        {"name with spaces and parentheses", "42 (a (b) c) R 1 42 42 0 -1 0 0 0 0 0 1 2 0 0", 'R', 3},
        {"stopped", "7 (x) T 1 7 7 0 -1 0 0 0 0 0 0 0 0 0", 'T', 0},
        {"cut short", "42 (reader) S 1 42 42 0 -1 0 0 0 0 0 17", std::nullopt, 0},
        {"no name", "42 reader S 1", std::nullopt, 0},
        {"not a number", "42 (reader) S 1 42 42 0 -1 0 0 0 0 0 x 5 0", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = ProcessActivity::parse(c.stat);
        ASSERT_EQ(activity.has_value(), c.state.has_value());
        if (!activity) continue;
        EXPECT_EQ(activity->state, *c.state);
        EXPECT_EQ(activity->cpuTicks, c.ticks);
    }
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
