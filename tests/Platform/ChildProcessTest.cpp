// This test's own children, as /proc tells of them.
#include "Platform/Linux/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kivo;

namespace {

std::optional<ChildProcess> childOfOurs(pid_t pid) {
    const std::vector<ChildProcess> children = ChildProcess::of(getpid());
    const auto found = std::find_if(children.begin(), children.end(),
                                    [pid](const ChildProcess& child) { return child.pid == pid; });
    if (found == children.end()) return std::nullopt;
    return *found;
}

} // namespace

TEST(ChildProcess, TellsWhatAChildRunsUntilItHasEnded) {
    pid_t pid = 0;
    char program[] = "/bin/sleep";
    char seconds[] = "30";
    char* arguments[] = {program, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, arguments, environ), 0);

    // The kernel fills in the new program's arguments a moment after the spawn has returned.
    std::optional<ChildProcess> running;
    for (int tries = 0; tries < 500; ++tries) {
        running = childOfOurs(pid);
        if (!running || !running->commandLine.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(running) << "a running child was not listed";
    EXPECT_EQ(running->commandLine, (std::vector<std::string>{"/bin/sleep", "30"}));
    EXPECT_EQ(running->name, "sleep");

    // Ended but not yet reaped: still a child, running nothing.
    ::kill(pid, SIGKILL);
    std::optional<ChildProcess> ended;
    for (int tries = 0; tries < 500; ++tries) {
        ended = childOfOurs(pid);
        if (ended && ended->commandLine.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->commandLine.empty());
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    EXPECT_FALSE(childOfOurs(pid));
    EXPECT_TRUE(ChildProcess::of(pid).empty()) << "a process that is gone has children";
}

// The kernel cuts a process's name to 15 bytes; the log names it whole.
TEST(ChildProcess, NamesAProcessByItsProgramsWholeFileName) {
    struct Case {
        const char* comm;
        std::vector<std::string> commandLine;
        const char* name;
    };
    const Case cases[] = {
        {"sleep", {"/bin/sleep", "30"}, "sleep"},
        {"gnome-text-edit", {"/usr/bin/gnome-text-editor", "/tmp/notes.txt"}, "gnome-text-editor"},
        {"standin-latekil", {"/bin/sh", "/tmp/home/standin-latekill.sh", "https://example.com"}, "standin-latekill.sh"},
        // Renamed by the program itself: nothing longer to find.
        {"worker-thread-1", {"/usr/lib/app/app", "--type=worker"}, "worker-thread-1"},
        {"standin-latekil", {}, "standin-latekil"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.comm);
        EXPECT_EQ(ChildProcess::wholeName(each.comm, each.commandLine), each.name);
    }
}
