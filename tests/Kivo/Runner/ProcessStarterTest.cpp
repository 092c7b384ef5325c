#include "Kivo/Runner/ProcessStarter.h"

#include "Kivo/Runner/ToolTranslator.h"
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/ChildEnvironment.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Linux/SyslogSink.h"
#include "tests/Kivo/Runner/RunnerFixture.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace kivo;
using namespace kivo::testing;

namespace {

using Termination = ProcessLauncher::Termination;

struct EndCase {
    const char* name;
    Termination termination;
    std::vector<LogLine> expected;
    std::optional<std::string> failure;
};

// Rows print as their names in failure messages.
void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class ProcessStarterTest : public RunnerFixture {};

class ChildEnd : public RunnerFixture, public ::testing::WithParamInterface<EndCase> {};

} // namespace

TEST_P(ChildEnd, OnlyAFailingExitIsLoggedAndTheCompletionComesOnTheMainQueueWithWhy) {
    std::vector<std::int32_t> done;
    std::optional<std::string> failure;
    auto pid = processes.start({"/usr/bin/pactl", {"set-sink-volume"}}, "Build",
                               [&](std::int32_t p, const std::optional<std::string>& why) {
                                   done.push_back(p);
                                   failure = why;
                               });
    ASSERT_TRUE(pid);
    ASSERT_TRUE(launcher.finish(*pid, GetParam().termination));
    EXPECT_EQ(lines(), GetParam().expected);

    EXPECT_TRUE(done.empty()) << "the completion must wait for the main thread";
    mainQueue.drain();
    EXPECT_EQ(done, std::vector<std::int32_t>{*pid});
    EXPECT_EQ(failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    ProcessStarter, ChildEnd,
    // The recording launcher's first child is 1000. Each line the tool said is a line of the log,
    // under its name, so none reaches the log's output as a line without Kivo's prefix.
    ::testing::Values(EndCase{"exitsWithOne", Termination::exited(1),
                              {runLine(LogLevel::notice, "Build ended with status 1")},
                              "pactl ended with status 1"},
                      EndCase{"exitsWithOneAndSaysWhy",
                              Termination{Termination::Reason::exited, 1, "Failed to get sink: No such entity\n\n"},
                              {runLine(LogLevel::notice, "Build ended with status 1"),
                               runLine(LogLevel::notice, "pactl[1000]: Failed to get sink: No such entity")},
                              "Failed to get sink: No such entity"},
                      EndCase{"exitsWithOneAfterSeveralLines",
                              Termination{Termination::Reason::exited, 1,
                                          "\nFailed to get sink: No such entity\n  \nsee the server's log\n"},
                              {runLine(LogLevel::notice, "Build ended with status 1"),
                               runLine(LogLevel::notice, "pactl[1000]: Failed to get sink: No such entity"),
                               runLine(LogLevel::notice, "pactl[1000]: see the server's log")},
                              "Failed to get sink: No such entity"},
                      // The user hears what is missing; the log keeps what the tool said.
                      EndCase{"exitsWithoutASoundServer",
                              Termination{Termination::Reason::exited, 1,
                                          "Connection failure: Connection refused\npa_context_connect() failed: "
                                          "Connection refused\n"},
                              {runLine(LogLevel::notice, "Build ended with status 1"),
                               runLine(LogLevel::notice, "pactl[1000]: Connection failure: Connection refused"),
                               runLine(LogLevel::notice,
                                       "pactl[1000]: pa_context_connect() failed: Connection refused")},
                              "the sound server is not running (pactl could not connect)"},
                      EndCase{"exitsWithZero", Termination::exited(0), {}, std::nullopt},
                      EndCase{"exitsWithZeroWithWarnings", Termination{Termination::Reason::exited, 0, "warning\n"}, {},
                              std::nullopt},
                      EndCase{"killedBySignal", Termination::signaled(15), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessStarterTest, AMissingExecutableDidNotStartAndNeverCompletes) {
    launcher.failStarts("/usr/bin/nothing", {ProcessLauncher::Failure::Reason::executableMissing,
                                             "No such file or directory"});
    bool called = false;
    EXPECT_EQ(processes.start({"/usr/bin/nothing", {}}, "Nothing", [&](std::int32_t, const auto&) { called = true; }),
              std::nullopt);
    mainQueue.drain();
    EXPECT_FALSE(called);
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error, "Nothing did not start: No such file or directory")});
}

TEST_F(ProcessStarterTest, TheChildGetsTheCallAsItStandsAndOurEnvironmentFiltered) {
    ASSERT_TRUE(processes.start({"/bin/sh", {"-c", "echo 'a b' $HOME"}}, "Echo"));
    const auto recorded = launches();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& launch = recorded[0];
    EXPECT_EQ(launch.executable, "/bin/sh");
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"-c", "echo 'a b' $HOME"}));
    EXPECT_EQ(launch.environment, ChildEnvironment::inherited());
    EXPECT_FALSE(launch.environment.contains(std::string(ChildEnvironment::removedVariable)));
}

TEST_F(ProcessStarterTest, ACallWithoutATranslationHereDidNotStart) {
    const ToolTranslator translator(ToolTranslator::Desktop{{"GNOME"}, [](const std::string&) { return false; }, {}, {}});
    ProcessStarter translating(launcher, mainQueue, log.run, translator.translation());
    EXPECT_EQ(translating.start({"/usr/bin/osascript", {"-e", "set volume alert volume 5"}}, "Alert"), std::nullopt);
    EXPECT_EQ(translating.start({"/usr/sbin/screencapture", {"-m", "-c"}}, "Screenshot"), std::nullopt);
    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(lines(), (std::vector<LogLine>{
                           runLine(LogLevel::error, "Alert did not start: this system has no tool for it"),
                           runLine(LogLevel::error, std::string("Screenshot did not start: ") +
                                                        ToolTranslator::noScreenshotToolMessage)}));

    ASSERT_TRUE(translating.start({"/usr/bin/pmset", {"displaysleepnow"}}, "Lock Screen"));
    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].executable, "/usr/bin/xset");
    EXPECT_EQ(launches()[0].arguments, (std::vector<std::string>{"dpms", "force", "off"}));
}

TEST_F(ProcessStarterTest, SeveralCallsRunOneAfterAnotherAndTheLastEndReportsDone) {
    const std::vector<ProcessCall> calls{{"/bin/first", {}}, {"/bin/second", {}}, {"/bin/third", {}}};
    ProcessStarter chaining(launcher, mainQueue, log.run,
                            {[&](const ProcessCall&) { return ProcessStarter::Translated{calls}; }, {}, {}, {}});
    std::vector<std::int32_t> done;
    const auto first = chaining.start({"/any", {}}, "Chain", [&](std::int32_t pid, const auto&) { done.push_back(pid); });
    ASSERT_TRUE(first);
    EXPECT_EQ(launches().size(), 1u) << "the next waits for the one before";
    launcher.finish(*first, Termination::exited(0));
    mainQueue.drain();
    ASSERT_EQ(launches().size(), 2u);
    EXPECT_EQ(launches()[1].executable, "/bin/second");
    launcher.finish(*launches()[1].pid, Termination::exited(0));
    mainQueue.drain();
    ASSERT_EQ(launches().size(), 3u);
    launcher.finish(*launches()[2].pid, Termination::exited(0));
    mainQueue.drain();
    EXPECT_EQ(done, std::vector<std::int32_t>{*launches()[2].pid});

    // A call that fails ends the chain there; one that does not start is logged.
    done.clear();
    const auto again = chaining.start({"/any", {}}, "Chain", [&](std::int32_t pid, const auto&) { done.push_back(pid); });
    launcher.finish(*again, Termination::exited(3));
    mainQueue.drain();
    EXPECT_EQ(launches().size(), 4u);
    EXPECT_EQ(done, std::vector<std::int32_t>{*again});
    launcher.failStarts("/bin/second", {ProcessLauncher::Failure::Reason::executableMissing, "No such file"});
    std::optional<std::string> failure;
    const auto third = chaining.start({"/any", {}}, "Chain", [&](std::int32_t pid, const auto& why) {
        done.push_back(pid);
        failure = why;
    });
    launcher.finish(*third, Termination::exited(0));
    mainQueue.drain();
    EXPECT_EQ(done.back(), *third);
    EXPECT_EQ(failure, "No such file");
    EXPECT_EQ(lines(), (std::vector<LogLine>{runLine(LogLevel::notice, "Chain ended with status 3"),
                                             runLine(LogLevel::error, "Chain did not start: No such file")}));
}

TEST_F(ProcessStarterTest, KnowsBeforeStartingWhichProgramIsMissingAndStartsNothingThen) {
    const ToolTranslator translator(ToolTranslator::Desktop{{"GNOME"}, [](const std::string&) { return false; }, {}, {}});
    ProcessStarter::Translation translation = translator.translation();
    // xset lives elsewhere than the translator expects; pactl and the settings program are absent.
    translation.findProgram = [](const std::string& program) -> std::optional<std::string> {
        if (program == "/usr/bin/xset") return "/opt/x11/bin/xset";
        return std::nullopt;
    };
    translation.settingsPage = [](std::string_view pane) -> std::optional<ProcessCall> {
        if (pane == "sound") return ProcessCall{"/usr/bin/gnome-control-center", {"sound"}};
        return std::nullopt;
    };
    ProcessStarter starter(launcher, mainQueue, log.run, translation);
    const Command::Target::Shell mute{std::string(Catalog::ShellActions::toggleMute)};
    const Command::Target::Shell displayOff{std::string(Catalog::ShellActions::turnDisplayOff)};

    EXPECT_EQ(starter.whyNotStarting(mute), "pactl is not installed");
    EXPECT_EQ(starter.whyNotStarting(displayOff), std::nullopt);
    EXPECT_EQ(starter.whyNotStarting(ProcessCall{"/usr/bin/osascript", {"-e", "set volume alert volume 5"}}),
              std::string(ProcessStarter::noToolMessage));
    EXPECT_EQ(starter.whyNotOpening("sound"), "gnome-control-center is not installed");
    EXPECT_EQ(starter.whyNotOpening("trackpad"), std::string(ProcessStarter::noSettingsPageMessage));
    EXPECT_TRUE(launches().empty()) << "asking starts nothing";

    EXPECT_EQ(starter.start(mute, "Toggle Mute"), std::nullopt);
    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error, "Toggle Mute did not start: pactl is not installed")});

    // The program found is the one started, with its error output kept for the log.
    ASSERT_TRUE(starter.start(displayOff, "Turn Display Off"));
    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].executable, "/opt/x11/bin/xset");
    EXPECT_EQ(launches()[0].errorOutput, ProcessLauncher::ErrorOutput::kept);

    // Without a lookup nothing is missing: the call is taken as it stands.
    EXPECT_EQ(processes.whyNotStarting(mute), std::nullopt);
    EXPECT_EQ(processes.whyNotOpening("sound"), std::nullopt);
}

TEST_F(ProcessStarterTest, TerminateReachesOnlyARunningChild) {
    auto pid = processes.start({"/bin/sh", {"-c", "sleep 5"}}, "Sleep");
    ASSERT_TRUE(pid);
    EXPECT_TRUE(processes.terminate(*pid));
    launcher.finish(*pid, Termination::signaled(15));
    EXPECT_FALSE(processes.terminate(*pid));
    EXPECT_TRUE(lines().empty());
}

TEST(Log, BothLoggersShareTheSubsystemAndNameTheirCategory) {
    auto sink = std::make_shared<MemoryLogSink>();
    Log log(sink);
    log.run.notice("%{public}s ran", std::string("A"));
    log.ovix.error("No answer: %{private}s", std::string("secret"));
    EXPECT_EQ(sink->lines(), (std::vector<LogLine>{runLine(LogLevel::notice, "A ran"),
                                                   {LogLevel::error, "dev.mervato.kivo", "ovix", "No answer: <private>"}}));
}

namespace {

// A main queue whose work the test waits for: the real launcher ends children on its own thread.
class WaitingMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        posted_.notify_all();
    }
    // Runs the first work posted; false when none came in time.
    bool runNext() {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, std::chrono::seconds(60), [this] { return !pending_.empty(); })) return false;
        auto work = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        work();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> pending_;
};

// This process's standard error, sent to a file until restored.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const std::filesystem::path& file) : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~CapturedStandardError() { restore(); }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

private:
    int saved_;
};

} // namespace

// A real tool that fails and says why on its error stream, with the log as the app has it where
// no system log listens (on standard error, here a file): each line the tool printed is a line of
// Kivo's log, under the tool's name, and nothing reaches standard error without Kivo's prefix.
TEST(ProcessStarterOfRealTools, EveryLineAToolPrintsGoesThroughTheLogUnderItsName) {
    test::TempFolder temp;
    const auto pactl = temp.write("bin/pactl", "#!/bin/sh\n"
                                               "echo 'Connection failure: Connection refused' >&2\n"
                                               "echo 'pa_context_connect() failed: Connection refused' >&2\n"
                                               "exit 1\n");
    std::filesystem::permissions(pactl, std::filesystem::perms::owner_all);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> shown(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(shown);
    Log log(std::make_shared<SyslogSink>("kivo", (temp / "no-system-log").string(), shown.get()));
    WaitingMainQueue main;
    std::optional<std::int32_t> pid;
    std::optional<std::string> failure;
    {
        CapturedStandardError ours(temp / "stderr");
        PosixProcessLauncher launcher(log.run);
        ProcessStarter starter(launcher, main, log.run);
        pid = starter.start({pactl.string(), {"set-sink-volume", "@DEFAULT_SINK@", "40%"}}, "Set Volume",
                            [&](std::int32_t, const std::optional<std::string>& why) { failure = why; });
        ASSERT_TRUE(pid);
        ASSERT_TRUE(main.runNext()) << "the tool did not end";
    }
    EXPECT_EQ(failure, "the sound server is not running (pactl could not connect)");
    EXPECT_EQ(test::readFile(temp / "stderr"), "") << "the tool wrote to Kivo's own standard error";

    std::rewind(shown.get());
    std::string written;
    for (char buffer[512]; std::fgets(buffer, sizeof buffer, shown.get());) written += buffer;
    const std::string tool = "kivo: [run] pactl[" + std::to_string(*pid) + "]: ";
    EXPECT_EQ(written, "kivo: [run] Set Volume ended with status 1\n" + tool +
                           "Connection failure: Connection refused\n" + tool +
                           "pa_context_connect() failed: Connection refused\n");
}
