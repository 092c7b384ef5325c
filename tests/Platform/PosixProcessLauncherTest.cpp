/*
 * Tests PosixProcessLauncher by starting real programs, mostly /bin/sh scripts, and checking what
 * it reports: exit codes and signals, start failures, how arguments and environment are passed,
 * descriptor inheritance, termination, and capture or logging of the child's output streams. Each
 * test uses a fixture holding a temporary folder, a Terminations collector and a launcher.
 * Children are started with the collector's handler, and the test blocks on the collector until
 * the reaper thread has reported the expected number of ends. Whatever a child writes to files in
 * the temporary folder is read back only after its end is reported, so the file is complete.
 */
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace kivo;
using namespace std::chrono_literals;
using Termination = ProcessLauncher::Termination;
using Failure = ProcessLauncher::Failure;

namespace {

// Collects terminations from the reaper thread; tests wait on it, never sleep.
class Terminations {
public:
    // One reported end, including the thread that ran the handler so a test can check that it was
    // not the caller's.
    struct Event {
        std::int32_t pid;
        Termination termination;
        std::thread::id thread;
    };

    // Every handler returned appends to the same list under the mutex, so several children running
    // at once can report into one collector.
    ProcessLauncher::TerminationHandler handler() {
        return [this](std::int32_t pid, Termination termination) {
            std::lock_guard lock(mutex_);
            events_.push_back({pid, termination, std::this_thread::get_id()});
            changed_.notify_all();
        };
    }
    // Returns false if fewer than count events arrived within 30 seconds, so a lost report fails
    // the test instead of hanging it; the predicate also counts events that arrived before the
    // wait began.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return events_.size() >= count; });
    }
    // Returns a copy taken under the lock, so the caller can iterate while the reaper keeps
    // appending.
    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Used between phases of one test; without it waitFor(1) would already be satisfied by the
    // previous child's end.
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    // Mutable so that the const events() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

class PosixProcessLauncherTest : public ::testing::Test {
protected:

    // Runs a shell script as the tool; the script itself is the test's, not an input.
    ProcessLauncher::Result sh(const std::string& script, std::vector<std::string> extra = {}) {
        // With sh -c the word after the script becomes $0 and the extra arguments become $1, $2
        // and so on; with extra {"/tmp/x"}, "$1" expands to /tmp/x.
        std::vector<std::string> arguments{"-c", script, "sh"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return launcher->start("/bin/sh", arguments, ended.handler());
    }
    // Expects exactly one end, matched to the started pid; when none arrived it returns exited(-1)
    // so the caller's comparison fails instead of indexing an empty vector.
    Termination runToEnd(ProcessLauncher::Result result) {
        EXPECT_TRUE(result);
        EXPECT_TRUE(ended.waitFor(1));
        auto events = ended.events();
        EXPECT_EQ(events.size(), 1u);
        if (events.empty()) return Termination::exited(-1);
        EXPECT_EQ(events[0].pid, result.pid());
        return events[0].termination;
    }
    // Reads the whole file into one string; a file that cannot be opened yields an empty string.
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A set ignores line order and collapses duplicates, which suits env output, whose order is
    // not fixed.
    static std::set<std::string> lines(const std::string& text) {
        std::set<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.insert(line);
        return out;
    }

    kivo::test::TempFolder temp;
    const std::filesystem::path folder = temp.path();
    Terminations ended;  // outlives the launcher, whose reaper calls into it
    // Optional so that a test can destroy the launcher, and stop its reaper, while the collector
    // is still alive.
    std::optional<PosixProcessLauncher> launcher{std::in_place};
};

} // namespace

TEST_F(PosixProcessLauncherTest, ReportsTheExitStatus) {
    EXPECT_EQ(runToEnd(sh("exit 1")), Termination::exited(1));
}

TEST_F(PosixProcessLauncherTest, ReportsSuccessOfAToolStartedDirectly) {
    EXPECT_EQ(runToEnd(launcher->start("/bin/true", {}, ended.handler())), Termination::exited(0));
}

TEST_F(PosixProcessLauncherTest, ReportsTheSignalThatKilledTheChild) {
    // The shell signals itself, so the report must carry SIGTERM rather than an exit code.
    EXPECT_EQ(runToEnd(sh("kill -TERM $$")), Termination::signaled(SIGTERM));
}

TEST_F(PosixProcessLauncherTest, CallsTheHandlerOffTheCallersThread) {
    runToEnd(sh("exit 0"));
    ASSERT_EQ(ended.events().size(), 1u);
    EXPECT_NE(ended.events()[0].thread, std::this_thread::get_id());
}

TEST_F(PosixProcessLauncherTest, FailsToStartWithoutEverCallingTheHandler) {
    const auto script = folder / "script";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";  // not executable
    struct Row {
        const char* name;
        std::string executable;
        Failure::Reason reason;
    };
    // A missing path gives executableMissing, while a folder and a file without execute permission
    // both exist but cannot run, so both give notStarted.
    const Row rows[] = {
        {"missing", (folder / "no-such-tool").string(), Failure::Reason::executableMissing},
        {"folder", folder.string(), Failure::Reason::notStarted},
        {"notExecutable", script.string(), Failure::Reason::notStarted},
    };
    for (const auto& row : rows) {
        auto result = launcher->start(row.executable, {}, ended.handler());
        EXPECT_FALSE(result) << row.name;
        EXPECT_EQ(result.pid(), std::nullopt) << row.name;
        ASSERT_NE(result.failure(), nullptr) << row.name;
        EXPECT_EQ(result.failure()->reason, row.reason) << row.name;
        EXPECT_FALSE(result.failure()->message.empty()) << row.name;
    }
    // A later child's end is the only one reported, even once the reaper has stopped.
    auto later = launcher->start("/bin/true", {}, ended.handler());
    // Only this child's end may be counted; none of the failed starts may have called its handler.
    ASSERT_TRUE(ended.waitFor(1));
    // The count is checked after the reaper is stopped, so a late report from a failed start would
    // show up as a second event.
    launcher.reset();
    ASSERT_EQ(ended.events().size(), 1u);
    EXPECT_EQ(ended.events()[0].pid, later.pid());
}

TEST_F(PosixProcessLauncherTest, PassesEachArgumentUnchangedWithoutAShell) {
    const auto out = folder / "arguments";
    // Each argument would be changed by a shell through splitting, expansion, globbing, quote
    // removal, dropping or separators; the empty one checks that it survives as its own argument.
    const std::vector<std::string> arguments{"two words", "$HOME", "*", "'quoted'", "", "-n", "a;b|c"};
    // The output path comes first so that it becomes $1 and is shifted off before printf sees the
    // rest.
    std::vector<std::string> all{out.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // printf repeats its format for each argument; "$@" hands them over exactly.
    EXPECT_EQ(runToEnd(sh(R"(f="$1"; shift; printf '[%s]\n' "$@" > "$f")", all)), Termination::exited(0));
    EXPECT_EQ(contents(out), "[two words]\n[$HOME]\n[*]\n['quoted']\n[]\n[-n]\n[a;b|c]\n");
}

TEST_F(PosixProcessLauncherTest, GivenEnvironmentLosesOnlyTheApiKey) {
    const auto out = folder / "environment";
    // Only the exact removed name may go; a lower-case spelling, a longer name sharing the prefix,
    // and a value containing '=' must all arrive intact.
    const Environment environment{
        {std::string(ChildEnvironment::removedVariable), "secret"},
        {"kivo_api_key", "lower-case, kept"},
        {"KIVO_API_KEY_EXTRA", "longer name, kept"},
        {"KEEP", "a value = with equals"},
        {"PATH", "/usr/bin:/bin"},
    };
    auto result = launcher->start("/bin/sh", {"-c", "/usr/bin/env > \"$1\"", "sh", out.string()}, environment,
                                  ended.handler());
    EXPECT_EQ(runToEnd(result), Termination::exited(0));
    auto variables = lines(contents(out));
    std::erase_if(variables, [](const std::string& line) { return line.starts_with("PWD="); });  // the shell's own
    // Because the expected set is exact, any variable beyond the four given ones (PWD aside) would
    // fail it, which shows that the given environment replaces the inherited one.
    EXPECT_EQ(variables, (std::set<std::string>{"kivo_api_key=lower-case, kept",
                                                            "KIVO_API_KEY_EXTRA=longer name, kept",
                                                            "KEEP=a value = with equals", "PATH=/usr/bin:/bin"}));
}

TEST_F(PosixProcessLauncherTest, InheritedEnvironmentLosesTheApiKey) {
    const auto out = folder / "environment";
    // Optional because the Result is assigned inside the block but used after it.
    std::optional<ProcessLauncher::Result> result;
    {
        // The variables exist only inside this block; the child is started there, so it inherits
        // them at that moment.
        kivo::test::ScopedEnvironment environment;
        environment.set(std::string(ChildEnvironment::removedVariable), "secret");
        environment.set("KIVO_LAUNCHER_TEST_MARK", "present");
        result = sh("/usr/bin/env > \"$1\"", {out.string()});
    }
    EXPECT_EQ(runToEnd(*result), Termination::exited(0));
    const auto variables = lines(contents(out));
    // The mark shows that inheritance really happened, so the missing key means it was removed and
    // not that the environment was empty.
    EXPECT_TRUE(variables.contains("KIVO_LAUNCHER_TEST_MARK=present"));
    EXPECT_FALSE(variables.contains(std::string(ChildEnvironment::removedVariable) + "=secret"));
}

TEST_F(PosixProcessLauncherTest, ChildInheritsNoDescriptorBeyondTheStandardStreams) {
    const int leaked = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    // Descriptors 0 to 2 are taken, so a new one is numbered at least 3.
    ASSERT_GE(leaked, 3);
    // /proc/self/fd lists the shell's own open descriptors; exit status 3 means the number was
    // inherited.
    auto result = sh("test -e /proc/self/fd/" + std::to_string(leaked) + " && exit 3; exit 0");
    // Closing here, after the start, cannot change the descriptors the child already got.
    close(leaked);
    EXPECT_EQ(runToEnd(result), Termination::exited(0));
}

TEST_F(PosixProcessLauncherTest, TerminatesAChildItOwnsAndNothingAfterItsEnd) {
    // Sleeping 30 seconds keeps the child alive until terminate is called.
    auto result = launcher->start("/bin/sleep", {"30"}, ended.handler());
    ASSERT_TRUE(result);
    EXPECT_TRUE(launcher->terminate(*result.pid()));
    EXPECT_EQ(runToEnd(result), Termination::signaled(SIGTERM));
    // Once the end has been reported, the pid no longer belongs to the launcher and terminate
    // returns false.
    EXPECT_FALSE(launcher->terminate(*result.pid()));
    EXPECT_FALSE(launcher->terminate(getpid()));  // not a child of the launcher
}

TEST_F(PosixProcessLauncherTest, ReportsEveryChildOfABurstOnce) {
    std::set<std::int32_t> started;
    // 24 children are started back to back, with exit statuses 0 to 23.
    for (int status = 0; status < 24; ++status) {
        auto result = sh("exit " + std::to_string(status));
        ASSERT_TRUE(result);
        started.insert(*result.pid());
    }
    ASSERT_TRUE(ended.waitFor(started.size()));
    std::set<std::int32_t> reported;
    std::set<int> statuses;
    for (const auto& event : ended.events()) {
        reported.insert(event.pid);
        statuses.insert(event.termination.code);
    }
    EXPECT_EQ(reported, started);
    // Equal counts rule out duplicate reports for the same pid.
    EXPECT_EQ(ended.events().size(), started.size());
    // 24 distinct statuses show that each report carries its own child's status, not another's.
    EXPECT_EQ(statuses.size(), started.size());
}

TEST_F(PosixProcessLauncherTest, AHandlerMayStartTheNextChild) {
    // This handler does not record anything; it starts a second child from inside the reaper's
    // callback, and only that child reports to the collector.
    auto first = launcher->start("/bin/true", {}, [this](std::int32_t, Termination) {
        launcher->start("/bin/false", {}, ended.handler());
    });
    ASSERT_TRUE(first);
    ASSERT_TRUE(ended.waitFor(1));
    // The single event is /bin/false's exit 1, so starting from inside a handler succeeded and its
    // end was reported.
    EXPECT_EQ(ended.events()[0].termination, Termination::exited(1));
}

TEST_F(PosixProcessLauncherTest, KeepsTheEndOfTheErrorStreamOnlyWhenAsked) {
    const std::vector<std::string> script{"-c", "echo 'no such sink' >&2; exit 1"};
    const Termination kept =
        runToEnd(launcher->start("/bin/sh", script, ProcessLauncher::ErrorOutput::kept, ended.handler()));
    EXPECT_EQ(kept, Termination::exited(1));
    EXPECT_EQ(kept.errorOutput, "no such sink\n");

    ended.clear();
    // More than the limit: the last bytes are the ones kept, where a tool's reason usually is.
    const std::vector<std::string> flood{"-c", "head -c 100000 /dev/zero | tr '\\0' x >&2; echo END >&2"};
    const Termination tail =
        runToEnd(launcher->start("/bin/sh", flood, ProcessLauncher::ErrorOutput::kept, ended.handler()));
    // The kept text is cut to exactly errorOutputLimit bytes, and its end still holds the final
    // line.
    EXPECT_EQ(tail.errorOutput.size(), ProcessLauncher::errorOutputLimit);
    EXPECT_TRUE(tail.errorOutput.ends_with("xxEND\n"));

    ended.clear();
    // The sh helper uses the overload without ErrorOutput, so nothing is kept.
    EXPECT_EQ(runToEnd(sh("echo inherited >&2; exit 1")).errorOutput, "");
}

TEST_F(PosixProcessLauncherTest, KeepsTheStartOfTheStandardOutputOnlyWhenAsked) {
    // One line goes to standard output and one to the error stream, so the test can check that
    // each lands in its own field.
    const std::vector<std::string> script{"-c", "echo \"'prefer-dark'\"; echo warned >&2"};
    const Termination kept =
        runToEnd(launcher->start("/bin/sh", script, ProcessLauncher::ErrorOutput::keptWithOutput, ended.handler()));
    EXPECT_EQ(kept.output, "'prefer-dark'\n");
    EXPECT_EQ(kept.errorOutput, "warned\n");

    ended.clear();
    // The answer is at the start; a tool that floods its output is cut there.
    const std::vector<std::string> flood{"-c", "echo START; head -c 100000 /dev/zero | tr '\\0' x"};
    const Termination head =
        runToEnd(launcher->start("/bin/sh", flood, ProcessLauncher::ErrorOutput::keptWithOutput, ended.handler()));
    // The output is cut to exactly outputLimit bytes, keeping its start.
    EXPECT_EQ(head.output.size(), ProcessLauncher::outputLimit);
    EXPECT_TRUE(head.output.starts_with("START\nxx"));

    ended.clear();
    // With plain kept only the error stream is captured; standard output is not.
    EXPECT_EQ(runToEnd(launcher->start("/bin/sh", script, ProcessLauncher::ErrorOutput::kept, ended.handler())).output,
              "");
}

// Every line a child writes to its error stream reaches the log, with the program and its id,
// including what a program it left running writes after it ended; none reaches Kivo's own.
TEST_F(PosixProcessLauncherTest, TheErrorStreamGoesToTheLogAndNotToOurs) {
    auto sink = std::make_shared<MemoryLogSink>();
    const auto ownErrors = folder / "own-stderr";
    std::optional<ProcessLauncher::Result> result;
    std::optional<ProcessLauncher::Result> silent;
    {
        // This process's own error stream, caught in a file while the children run.
        std::fflush(stderr);
        // The original stream is saved for restoring later; flushing first keeps earlier buffered
        // text out of the file.
        const int saved = dup(STDERR_FILENO);
        const int file = open(ownErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        // From here on, anything written to descriptor 2, including by a child that inherited it,
        // lands in the file, which must stay empty.
        dup2(file, STDERR_FILENO);
        close(file);
        PosixProcessLauncher logging(Logger(sink, "dev.mervato.kivo", "run"));
        // The program it leaves behind writes a moment after it ended; the last line has no end.
        result = logging.start("/bin/sh",
                               {"-c", "echo 'no method available' >&2; echo '' >&2; (sleep 0.3; printf 'late' >&2) &"},
                               ended.handler());
        // This child asks for its error output to be kept, so its line should reach its
        // Termination rather than the log.
        silent = logging.start("/bin/sh", {"-c", "echo quiet >&2"}, ProcessLauncher::ErrorOutput::kept,
                               ended.handler());
        ASSERT_TRUE(*result);
        ASSERT_TRUE(ended.waitFor(2));
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The background writer outlives the shell, so the test polls the sink for up to 30
        // seconds until the late line arrives.
        while (sink->lines().size() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        std::fflush(stderr);
        // Restored before the checks, so that test failures print normally.
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    const std::string pid = std::to_string(*result->pid());
    // The empty line is absent, "quiet" is absent, and "late" appears although it had no newline;
    // each line carries the program name and the shell's pid.
    EXPECT_EQ(sink->lines(), (std::vector<LogLine>{
                                 {LogLevel::info, "dev.mervato.kivo", "run", "sh[" + pid + "]: no method available"},
                                 {LogLevel::info, "dev.mervato.kivo", "run", "sh[" + pid + "]: late"},
                             }));
    EXPECT_EQ(contents(ownErrors), "");
    for (const auto& event : ended.events()) {
        // Only the silent child's end is checked here.
        if (event.pid == silent->pid()) {
            EXPECT_EQ(event.termination.errorOutput, "quiet\n") << "kept, not logged";
        }
    }
}

TEST_F(PosixProcessLauncherTest, AnEndlessLineIsLoggedInPieces) {
    auto sink = std::make_shared<MemoryLogSink>();
    {
        PosixProcessLauncher logging(Logger(sink, "dev.mervato.kivo", "run"));
        // A length of 2 × logLineLimit + 5 with no newline should yield two full pieces and a
        // 5-byte remainder.
        const std::string script = "head -c " + std::to_string(PosixProcessLauncher::logLineLimit * 2 + 5) +
                                   " /dev/zero | tr '\\0' x >&2";
        ASSERT_TRUE(logging.start("/bin/sh", {"-c", script}, ended.handler()));
        ASSERT_TRUE(ended.waitFor(1));
    }  // the launcher's end logs what is left of an unfinished line
    const auto lines = sink->lines();
    // The three pieces are logLineLimit, logLineLimit and 5 bytes, the last one logged when the
    // launcher is destroyed.
    ASSERT_EQ(lines.size(), 3u);
    const std::string prefix = "sh[" + std::to_string(ended.events()[0].pid) + "]: ";
    EXPECT_EQ(lines[0].text, prefix + std::string(PosixProcessLauncher::logLineLimit, 'x'));
    EXPECT_EQ(lines[1].text, prefix + std::string(PosixProcessLauncher::logLineLimit, 'x'));
    EXPECT_EQ(lines[2].text, prefix + "xxxxx");
}
