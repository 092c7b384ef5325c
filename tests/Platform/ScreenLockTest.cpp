#include "Platform/Linux/LoginctlScreenLock.h"
#include "Platform/Memory/RecordingProcessLauncher.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace kivo;
using Termination = ProcessLauncher::Termination;
using Failure = ProcessLauncher::Failure;

TEST(LoginctlScreenLock, LocksThroughLoginctlAndReportsItsStatus) {
    struct Row {
        const char* name;
        Termination termination;
        std::int32_t status;
    };
    const Row rows[] = {
        {"locked", Termination::exited(0), 0},
        {"refused", Termination::exited(1), 1},
        {"killed", Termination::signaled(SIGTERM), 128 + SIGTERM},
    };
    for (const auto& row : rows) {
        RecordingProcessLauncher launcher;
        LoginctlScreenLock lock(launcher);
        std::vector<std::int32_t> statuses;
        EXPECT_TRUE(lock.lockNow([&](std::int32_t status) { statuses.push_back(status); })) << row.name;
        ASSERT_EQ(launcher.launches().size(), 1u) << row.name;
        EXPECT_EQ(launcher.launches()[0].executable, "/usr/bin/loginctl");
        EXPECT_EQ(launcher.launches()[0].arguments, std::vector<std::string>{"lock-session"});
        EXPECT_TRUE(statuses.empty()) << row.name;
        launcher.finish(*launcher.launches()[0].pid, row.termination);
        EXPECT_EQ(statuses, std::vector<std::int32_t>{row.status}) << row.name;
    }
}

TEST(LoginctlScreenLock, WithoutLoginctlThereIsNoLockAndNoStatus) {
    RecordingProcessLauncher launcher;
    launcher.failStarts(LoginctlScreenLock::loginctl, {Failure::Reason::executableMissing, "No such file"});
    LoginctlScreenLock lock(launcher);
    bool called = false;
    EXPECT_FALSE(lock.lockNow([&](std::int32_t) { called = true; }));
    EXPECT_FALSE(called);
}

TEST(LoginctlScreenLock, ALoginctlThatWillNotStartReportsAFailedLock) {
    RecordingProcessLauncher launcher;
    launcher.failStarts(LoginctlScreenLock::loginctl, {Failure::Reason::notStarted, "Permission denied"});
    LoginctlScreenLock lock(launcher);
    std::vector<std::int32_t> statuses;
    EXPECT_TRUE(lock.lockNow([&](std::int32_t status) { statuses.push_back(status); }));
    EXPECT_EQ(statuses, std::vector<std::int32_t>{126});
}
