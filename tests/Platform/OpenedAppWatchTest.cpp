// xdg-open's children as the watch sees them at each look, scripted; time moved by hand.
#include "Platform/Linux/OpenedAppWatch.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryLogSink.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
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

// Something xdg-open runs that no look recognises, for an hour: the looks thin out once xdg-open
// and what it runs have rested longer than xdg-open ever takes to decide. While a busy machine
// holds them back, the kernel counts no rest, and the looks keep their pace: the app xdg-open
// finally runs may open and end within seconds.
TEST_F(OpenedAppWatchTest, LooksThinOutOnceXdgOpenHasRestedLongerThanItEverTakesToDecide) {
    const Clock::TimePoint began = clock.now();
    const struct {
        const char* name;
        std::function<std::optional<Seconds>()> rest;
        bool thinsOut;
    } rows[] = {
        {"at rest", [&] { return std::optional<Seconds>(clock.now() - began); }, true},
        {"held back by the machine", [] { return std::optional<Seconds>(Seconds(0.3)); }, false},
        {"no count of rest from the kernel", [] { return std::optional<Seconds>(); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int looks = 0;
        auto watching = OpenedAppWatch::make(
            {.scheduler = scheduler,
             .clock = clock,
             .children =
                 [&looks](std::int32_t) {
                     ++looks;
                     return std::vector<ChildProcess>{child(105, {"/usr/bin/gio", "open", item}, "gio")};
                 },
             .commandLine = [](std::int32_t) { return opener; },
             .activity =
                 [&row](std::int32_t) {
                     ProcessActivity::Tree tree;
                     tree.rest = row.rest();
                     return tree;
                 }},
            item, [this](std::optional<Termination> ended) { outcomes.push_back(std::move(ended)); });
        watching->started(xdgOpen);
        scheduler.advance(OpenedAppWatch::closeWatch);
        EXPECT_GE(looks, 20) << "xdg-open was looked at too rarely while it may still be deciding";
        const int early = looks;
        scheduler.advance(Seconds(600));
        if (row.thinsOut) EXPECT_LE(looks - early, 600 / 60 + 6);
        else EXPECT_GE(looks - early, 600 * 2 - 10) << "xdg-open held back was looked at ever more rarely";
        EXPECT_TRUE(outcomes.empty());
        watching->ended(Termination::exited(0));
        outcomes.clear();
    }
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
// the settle time: it has opened, told by the look that finds it, since its failure may come
// before the next look; and that failure is only logged.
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
