// xdg-open's children as the watch sees them at each look, scripted; time moved by hand. And a
// stand-in xdg-open, run by the real launcher, whose end comes before any look.
#include "Platform/Linux/OpenedAppWatch.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryLogSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kivo;
using Termination = ProcessLauncher::Termination;

namespace {

constexpr std::int32_t xdgOpen = 100;
const std::string item = "https://www.google.com/search?q=weather";
const std::vector<std::string> opener = {"/bin/sh", "/usr/bin/xdg-open", item};

ChildProcess child(std::int32_t pid, std::vector<std::string> commandLine, std::string name = "browser.sh") {
    return {pid, std::move(commandLine), std::move(name)};
}

// Busy loops that share one processor with what this thread starts while they run, as those of a
// busy machine would.
class BusyProcessor {
public:
    explicit BusyProcessor(int loops) {
        if (loops == 0 || ::sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
        int processor = 0;
        while (!CPU_ISSET(processor, &allowed_)) ++processor;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        // This thread's: what it starts, and the loops, inherit it.
        pinned_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
        for (int loop = 0; pinned_ && loop < loops; ++loop) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid > 0) loops_.push_back(pid);
        }
    }
    ~BusyProcessor() {
        for (const pid_t pid : loops_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (pinned_) ::sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    cpu_set_t allowed_{};
    bool pinned_ = false;
    std::vector<pid_t> loops_;
};

class OpenedAppWatchTest : public ::testing::Test {
protected:
    std::shared_ptr<OpenedAppWatch> watch() {
        auto made = OpenedAppWatch::make(
            {.scheduler = scheduler,
             .clock = clock,
             .children =
                 [this](std::int32_t parent) { return parent == xdgOpen ? children : std::vector<ChildProcess>(); },
             .commandLine = [](std::int32_t pid) { return pid == xdgOpen ? opener : std::vector<std::string>(); },
             .activity = activity ? activity
                                  : [this](std::int32_t pid) {
                                        // No count of rest from the kernel: the looks that find an
                                        // app at rest tell it.
                                        ProcessActivity::Tree tree;
                                        tree.working = busy.contains(pid);
                                        tree.processorTime = used.contains(pid) ? used[pid] : Seconds(0);
                                        return tree;
                                    },
             .log = Logger(sink, "dev.mervato.kivo", "run")},
            item, [this](std::optional<Termination> ended) { outcomes.push_back(std::move(ended)); });
        made->started(xdgOpen);
        return made;
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    std::vector<ChildProcess> children;
    // What the processes do, as the kernel tells it; by default what the two below script.
    std::function<ProcessActivity::Tree(std::int32_t pid)> activity;
    // The processes a busy machine keeps running or waiting for a processor.
    std::set<std::int32_t> busy;
    // The processor time each has used.
    std::map<std::int32_t, Seconds> used;
    std::vector<std::optional<Termination>> outcomes;
};

} // namespace

TEST(OpenedAppWatch, TakesOnlyAProgramXdgOpenRunsWithTheItemForTheApp) {
    struct Row {
        const char* name;
        std::vector<std::string> commandLine;
        bool app;
    };
    const Row rows[] = {
        {"a script named in the desktop entry", {"/bin/sh", "/home/me/bin/browser.sh", item}, true},
        {"a browser with options before the address", {"/usr/bin/firefox", "--new-window", item}, true},
        {"a browser given the address inside an option", {"/usr/bin/surf", "--url=" + item}, true},
        {"a terminal running the entry's program", {"x-terminal-emulator", "-e", "/usr/bin/w3m", item}, true},
        {"xdg-open's own subshell", opener, false},
        {"a helper without the item",
         {"/bin/sh", "/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/https"},
         false},
        {"a desktop's opener, which answers by its exit", {"gio", "open", item}, false},
        {"its helper telling a file's type", {"/bin/sh", "/usr/bin/xdg-mime", "query", "filetype", item}, false},
        {"its helper finding a viewer", {"/usr/bin/perl", "/usr/bin/run-mailcap", "--action=view", item}, false},
        {"another desktop's opener", {"/usr/bin/kde-open5", item}, false},
        {"a child that has ended", {}, false},
        {"the item only as the program", {item}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OpenedAppWatch::runsApp(child(7, row.commandLine), opener, item), row.app) << row.name;
}

TEST_F(OpenedAppWatchTest, AnAppThatKeepsRunningHasOpenedItAndItsLaterEndIsOnlyLogged) {
    auto watching = watch();
    // xdg-open decides: its subshells and helpers come and go.
    children = {child(101, opener, "xdg-open"), child(102, {"/bin/sh", "/usr/bin/xdg-mime", "query", "default"})};
    scheduler.advance(Seconds(1));
    children = {child(103, {"/bin/sh", "/home/me/bin/browser.sh", item})};
    scheduler.advance(Seconds(1));
    EXPECT_TRUE(outcomes.empty()) << "an app that may still fail as it starts was taken for opened";
    scheduler.advance(OpenedAppWatch::settleTime);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::nullopt);

    // Hours later the browser ends with a failure, and xdg-open says 4.
    children.clear();
    scheduler.advance(Seconds(3600));
    watching->ended(Termination::exited(4));
    EXPECT_EQ(outcomes.size(), 1u) << "the app's end was told as the open's outcome";
    ASSERT_EQ(sink->lines().size(), 1u);
    EXPECT_NE(sink->lines()[0].text.find("browser.sh"), std::string::npos) << sink->lines()[0].text;
    EXPECT_NE(sink->lines()[0].text.find("status 4"), std::string::npos) << sink->lines()[0].text;
    EXPECT_EQ(sink->lines()[0].text.find(item), std::string::npos) << "the item is the user's, not the log's";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(OpenedAppWatchTest, XdgOpensAnswerStandsWhileItDecidesOrTheAppFailsAsItStarts) {
    struct Row {
        const char* name;
        std::vector<ChildProcess> meanwhile;
        Seconds before;
        Termination end;
    };
    const Row rows[] = {
        {"nothing opens it, answered slowly", {child(101, opener, "xdg-open")}, Seconds(20), Termination::exited(3)},
        {"the app fails at once", {child(103, {"/bin/sh", "/home/me/bin/browser.sh", item})}, Seconds(0.5),
         Termination::exited(4)},
        {"the app fails within the settle time", {child(103, {"/usr/bin/firefox", item})},
         OpenedAppWatch::settleTime - Seconds(0.2), Termination::exited(4)},
        {"a desktop's opener fails slowly", {child(104, {"/usr/bin/gio", "open", item}, "gio")}, Seconds(20),
         Termination::exited(4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        outcomes.clear();
        auto watching = watch();
        children = row.meanwhile;
        scheduler.advance(row.before);
        EXPECT_TRUE(outcomes.empty());
        watching->ended(row.end);
        scheduler.advance(Seconds(10));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], std::optional<Termination>(row.end));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
    EXPECT_TRUE(sink->lines().empty());
}

// $BROWSER lists several: the first one fails after a moment, and xdg-open tries the next.
TEST_F(OpenedAppWatchTest, AnAppThatEndsWithinTheSettleTimeDoesNotCountForTheNextOne) {
    auto watching = watch();
    children = {child(103, {"/usr/bin/first-browser", item})};
    scheduler.advance(Seconds(1));
    children = {child(104, {"/usr/bin/second-browser", item})};
    scheduler.advance(OpenedAppWatch::settleTime - Seconds(0.5));
    EXPECT_TRUE(outcomes.empty()) << "the second browser was taken for opened on the first one's time";
    scheduler.advance(OpenedAppWatch::settleTime + Seconds(1.5));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::nullopt);
}

// Something xdg-open runs that no look recognises, for an hour: the looks thin out.
TEST_F(OpenedAppWatchTest, LooksThinOutOnceXdgOpenHasDecidedLongerThanItEverTakes) {
    int looks = 0;
    auto watching = OpenedAppWatch::make(
        {.scheduler = scheduler,
         .clock = clock,
         .children =
             [&looks](std::int32_t) {
                 ++looks;
                 return std::vector<ChildProcess>{child(105, {"/usr/bin/gio", "open", item}, "gio")};
             },
         .commandLine = [](std::int32_t) { return opener; }},
        item, [this](std::optional<Termination> ended) { outcomes.push_back(std::move(ended)); });
    watching->started(xdgOpen);
    scheduler.advance(OpenedAppWatch::closeWatch);
    EXPECT_GE(looks, 20) << "xdg-open was looked at too rarely while it may still be deciding";
    const int early = looks;
    scheduler.advance(Seconds(3600));
    EXPECT_LE(looks - early, 3600 / 60 + 5);
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(OpenedAppWatchTest, AnEndBeforeTheWatchBeganIsToldOnce) {
    auto watching = OpenedAppWatch::make({.scheduler = scheduler, .clock = clock}, item, [this](std::optional<Termination> ended) {
        outcomes.push_back(std::move(ended));
    });
    watching->ended(Termination::exited(2));
    watching->started(xdgOpen);
    watching->ended(Termination::exited(2));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::optional<Termination>(Termination::exited(2)));
}

// A busy machine can keep a browser that cannot start waiting for a processor for many seconds
// before it gets as far as failing: that time is no sign it started, and its failure is told. One
// that has used the processor for the settle time has started, however busy it still is.
TEST_F(OpenedAppWatchTest, TimeAnAppSpendsWaitingForTheMachineIsNoSignItStarted) {
    {
        auto watching = watch();
        children = {child(103, {"/bin/sh", "/home/me/bin/browser.sh", item})};
        busy = {103};
        used[103] = Seconds(0.01);
        scheduler.advance(Seconds(40));
        EXPECT_TRUE(outcomes.empty()) << "a start the machine held back was taken for opened";
        busy.clear();
        scheduler.advance(Seconds(1));
        children.clear();
        watching->ended(Termination::exited(4));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], Termination::exited(4));
    }
    outcomes.clear();
    {
        auto watching = watch();
        children = {child(104, {"/usr/bin/firefox", item})};
        busy = {104};
        used[104] = Seconds(1);
        scheduler.advance(Seconds(3));
        EXPECT_TRUE(outcomes.empty());
        used[104] = StartSettling::settleTime;
        scheduler.advance(Seconds(1));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], std::nullopt);
        watching->ended(Termination::exited(4));
        EXPECT_EQ(outcomes.size(), 1u);
    }
}

// Kivo, starved on a busy machine, first finds the app xdg-open runs once it has been at rest past
// the settle time: the look that finds it tells it opened, and its failure soon after, before any
// other look, is only logged.
TEST_F(OpenedAppWatchTest, AnAppFoundLateThatHasRestedSinceItStartedHasOpened) {
    activity = &ProcessActivity::ofTree;
    const pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(StartSettling::settleTime + Seconds(0.5));
    auto watching = watch();
    children = {child(app, {"/usr/bin/browser", item}, "browser")};
    scheduler.advance(OpenedAppWatch::firstLook);
    ::kill(app, SIGKILL);
    ::waitpid(app, nullptr, 0);
    children.clear();
    watching->ended(Termination::exited(4));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::nullopt) << "an app at rest since well before the settle time was told as failed";
    EXPECT_EQ(sink->lines().size(), 1u);
}

// Kivo's looks stop coming, held back on a busy machine, and xdg-open's end is told with what the
// kernel kept of it: the app's rest is counted on from the last look, when that look found it at
// rest; unless xdg-open ran a desktop's opener, whose status is the answer.
TEST_F(OpenedAppWatchTest, AnAppsRestIsCountedOnFromTheLastLookToXdgOpensEnd) {
    using Usage = ProcessLauncher::Usage;
    constexpr double lookedAt = 1000;  // seconds since boot
    // xdg-open as the kernel keeps it: started at 999, a little processor time, short waits.
    const auto kept = [](double at, double all, double own, double ownWait) {
        return Usage{Seconds(at), Seconds(999), Seconds(all), Seconds(own), Seconds(ownWait)};
    };
    struct Row {
        const char* name;
        ChildProcess running;
        bool busyAtLook;
        double endedAfter;  // seconds after the look
        bool opened;
    };
    const Row rows[] = {
        {"found at rest 1.5 s by the look, ended 1 s after it", child(103, {"/usr/bin/firefox", item}, "firefox"),
         false, 1.0, true},
        {"found busy by the look, ended 1 s after it", child(103, {"/usr/bin/firefox", item}, "firefox"), true, 1.0,
         false},
        {"a desktop's opener, ended 3 s after the look", child(104, {"/usr/bin/gio", "open", item}, "gio"), false,
         3.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        outcomes.clear();
        activity = [&row, &kept](std::int32_t pid) {
            ProcessActivity::Tree tree;
            if (pid == xdgOpen) tree.kept = kept(lookedAt, 0.05, 0.01, 0.005);
            else {
                tree.working = row.busyAtLook;
                tree.rest = Seconds(1.5);
            }
            return tree;
        };
        children = {row.running};
        auto watching = watch();
        scheduler.advance(OpenedAppWatch::firstLook);
        Termination end = Termination::exited(4);
        end.usage = kept(lookedAt + row.endedAfter, 0.06, 0.011, 0.006);
        watching->ended(end);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], row.opened ? std::nullopt : std::optional<Termination>(Termination::exited(4)));
    }
}

// Kivo, held back on a busy machine, gets round to no look before xdg-open has ended, which the
// launcher tells with what the kernel kept of it. An app that rested past the settle time opened,
// though it then failed; one that failed at once, or that the machine held back until it failed,
// did not: xdg-open's status stands.
TEST_F(OpenedAppWatchTest, AnEndBeforeAnyLookIsJudgedByWhatTheKernelKeptOfXdgOpen) {
    struct Row {
        const char* name;
        const char* app;
        int busyLoops;
        bool opened;
    };
    const Row rows[] = {
        {"an app that rests 2.5 s, then fails", "sleep 2.5; exit 1", 0, true},
        {"an app that fails at once", "exit 1", 0, false},
        {"an app held back by a busy machine for 3 s, then fails", "timeout 3 sh -c 'while :; do :; done'; exit 1", 3,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::mutex mutex;
        std::condition_variable told;
        std::optional<std::optional<Termination>> outcome;
        auto watching = OpenedAppWatch::make(
            {.scheduler = scheduler, .clock = clock, .log = Logger(sink, "dev.mervato.kivo", "run")}, item,
            [&](std::optional<Termination> ended) {
                std::lock_guard lock(mutex);
                outcome = std::move(ended);
                told.notify_all();
            });
        // Last: gone, with its reaper, before what the handlers reach.
        PosixProcessLauncher launcher;
        const std::size_t logged = sink->lines().size();
        {
            const BusyProcessor busy(row.busyLoops);
            // As xdg-open does with no desktop named: the app in the foreground, then 4 if it failed.
            // Kept in this process's session, as the loops are: one of its own would be given a
            // share of the processor of its own.
            const auto started = launcher.start(
                "/bin/sh", {"-c", "sh -c \"$1\" browser \"$0\" || exit 4", item, row.app},
                ProcessLauncher::ErrorOutput::kept,
                [watching](std::int32_t, const Termination& termination) { watching->ended(termination); });
            ASSERT_TRUE(started);
            watching->started(*started.pid());
            std::unique_lock lock(mutex);
            ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(60), [&] { return outcome.has_value(); }));
        }
        EXPECT_EQ(scheduler.pendingCount(), 0u) << "a look is still to come";
        EXPECT_EQ(*outcome, row.opened ? std::nullopt : std::optional<Termination>(Termination::exited(4)));
        // The end of an app that opened is logged, not told.
        EXPECT_EQ(sink->lines().size() - logged, row.opened ? 1u : 0u);
    }
}
