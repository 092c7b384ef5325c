#include "Kivo/Runner/CommandRunner.h"

#include "Kivo/Runner/ToolTranslator.h"
#include "tests/Kivo/Runner/RunnerFixture.h"
#include "tests/KivoCore/FakeAXNode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using namespace kivo::testing;
using namespace std::chrono_literals;
using Kind = Command::Kind;
using Target = Command::Target;
using Invocation = ActionInvocation;
using D = AppleEventDescriptor;

namespace {

Command command(std::string title, Kind kind, Target target) {
    return Command("test." + title, std::move(title), kind, "", "", "", std::move(target), std::nullopt);
}

ResultRow row(Command command, std::optional<Invocation> invocation, std::string key = "1") {
    return ResultRow{std::move(command), std::nullopt, ResolvedAction{std::move(invocation), "", std::move(key)}};
}

const Command keepAwakeCommand =
    command("Keep Awake", Kind::action, Target::definition(ActionDefinition::keepAwake(AwakeScope::macAndDisplay)));
const Command volumeCommand =
    command("Volume", Kind::action, Target::definition(ActionDefinition::setVolume(VolumeChannel::output)));

const Url musicURL = Url::fileURL("/Applications/Music.app", true);
const Url documentURL = Url::fileURL("/home/user/Private Plans.txt");

class CommandRunnerTest : public RunnerFixture {
protected:
    std::vector<ProcessCall> launchedCalls() const {
        std::vector<ProcessCall> calls;
        for (const auto& launch : launches()) calls.push_back({launch.executable, launch.arguments});
        return calls;
    }
};

} // namespace

// ---- Rows with an invocation

TEST_F(CommandRunnerTest, ARowThatStillAsksForAValueRunsItsCommand) {
    runner.run(row(keepAwakeCommand, std::nullopt));
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error, "Keep Awake has no value and did not run")});
    EXPECT_TRUE(launches().empty());

    sink->clear();
    runner.run(ResultRow{command("Site", Kind::webSearch, Target::url(*Url::parse("https://example.com/"))),
                         std::nullopt, std::nullopt});
    EXPECT_EQ(workspace.opened(), std::vector<Url>{*Url::parse("https://example.com/")});
    EXPECT_TRUE(lines().empty());
}

TEST_F(CommandRunnerTest, VolumeAndScreenshotStartTheirToolAndOnlyItsFailureComesBack) {
    runner.run(row(volumeCommand, Invocation::setVolume(VolumeChannel::output, 40)));
    runner.run(row(command("Screenshot", Kind::action,
                           Target::definition(ActionDefinition::screenshot(ScreenshotMode::window,
                                                                          ScreenshotDestination::clipboard))),
                   Invocation::screenshot(ScreenshotMode::window, ScreenshotDestination::clipboard, 5)));
    EXPECT_EQ(launchedCalls(),
              (std::vector<ProcessCall>{
                  {"/usr/bin/osascript", {"-e", "set volume output volume 40 without output muted"}},
                  {"/usr/sbin/screencapture", {"-i", "-w", "-T", "5", "-c"}}}));
    for (const auto& launch : launches()) launcher.finish(*launch.pid, ProcessLauncher::Termination::exited(0));
    mainQueue.drain();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(CommandRunnerTest, AToolThatFailsAfterStartingIsReportedUnderItsTitle) {
    using Termination = ProcessLauncher::Termination;
    runner.run(row(volumeCommand, Invocation::setVolume(VolumeChannel::output, 40)));
    launcher.finish(*launches().back().pid,
                    Termination{Termination::Reason::exited, 1, "Connection failure: Connection refused\n"});
    runner.run(command("Toggle Mute", Kind::action, Target::shell("mute")));
    launcher.finish(*launches().back().pid, Termination::exited(1));
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::after(7200))));
    launcher.finish(*launches().back().pid,
                    Termination{Termination::Reason::exited, 1, "Failed to connect to bus: No such file or directory"});
    screenLock.setStatus(1);
    runner.run(command("Lock Screen", Kind::action, Target::lockScreen()));
    EXPECT_TRUE(failures.empty()) << "reports come on the main thread";

    mainQueue.drain();
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "Volume failed: Connection failure: Connection refused",
                            "Toggle Mute failed: sh ended with status 1",
                            "Keep Awake failed: Failed to connect to bus: No such file or directory",
                            "Lock Screen failed: the session did not lock (status 1)",
                        }));
    EXPECT_EQ(keepAwake.process(), std::nullopt);
}

// The real tools of this system, with what they print when the service they need is not there:
// the user hears what is missing, the log keeps the tool's own words.
TEST_F(CommandRunnerTest, ASoundServerOrSystemBusThatIsNotRunningIsNamedAndTheToolsWordsAreLogged) {
    using Termination = ProcessLauncher::Termination;
    const ToolTranslator translator(ToolTranslator::Desktop{{"GNOME"}, [](const std::string&) { return true; }, {}, {}});
    ProcessStarter linuxTools(launcher, mainQueue, log.run, translator.translation());
    KeepAwake linuxKeepAwake(defaults, linuxTools, clock, ourPid);
    CommandRunner linuxRunner({workspace, linuxTools, linuxKeepAwake, screenLock, sound, appleEvents, executor,
                               mainQueue, clock, log.run, [this](const std::string& message) { failures.push_back(message); }});
    const std::string pactlSaid = "Connection failure: Connection refused\npa_context_connect() failed: Connection refused\n";
    const std::string inhibitSaid = "Failed to connect to bus: No such file or directory\n";

    linuxRunner.run(row(volumeCommand, Invocation::setVolume(VolumeChannel::output, 40)));
    ASSERT_EQ(launches().size(), 1u);
    EXPECT_EQ(launches()[0].executable, "/usr/bin/pactl");
    launcher.finish(*launches()[0].pid, Termination{Termination::Reason::exited, 1, pactlSaid});
    linuxRunner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::after(7200))));
    ASSERT_EQ(launches().size(), 2u);
    EXPECT_EQ(launches()[1].executable, "/usr/bin/systemd-inhibit");
    launcher.finish(*launches()[1].pid, Termination{Termination::Reason::exited, 1, inhibitSaid});
    mainQueue.drain();

    EXPECT_EQ(failures, (std::vector<std::string>{
                            "Volume failed: the sound server is not running (pactl could not connect)",
                            "Keep Awake failed: the system bus is not running (systemd-inhibit could not connect)",
                        }));
    const std::string pactl = "pactl[" + std::to_string(*launches()[0].pid) + "]: ";
    const std::string inhibit = "systemd-inhibit[" + std::to_string(*launches()[1].pid) + "]: ";
    EXPECT_EQ(lines(), (std::vector<LogLine>{
                           runLine(LogLevel::notice, "Volume ended with status 1"),
                           runLine(LogLevel::notice, pactl + "Connection failure: Connection refused"),
                           runLine(LogLevel::notice, pactl + "pa_context_connect() failed: Connection refused"),
                           runLine(LogLevel::notice, "Keep Awake ended with status 1"),
                           runLine(LogLevel::notice, inhibit + "Failed to connect to bus: No such file or directory"),
                       }));
    EXPECT_EQ(linuxKeepAwake.process(), std::nullopt);
}

TEST_F(CommandRunnerTest, AnInvocationWithoutAProcessCallIsLoggedOnceAndStartsNothing) {
    defaults.set(KeepAwake::untilKey, startDate + 1h);
    runner.run(row(volumeCommand, Invocation::setVolume(VolumeChannel::output, 101)));
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::after(86401))));
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::at(startDate))));
    EXPECT_EQ(lines(), (std::vector<LogLine>{
                           runLine(LogLevel::notice, "Volume did not run: its value is not valid now"),
                           runLine(LogLevel::notice, "Keep Awake did not run: its value is not valid now"),
                           runLine(LogLevel::notice, "Keep Awake did not run: its value is not valid now")}));
    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(defaults.date(KeepAwake::untilKey), startDate + 1h) << "a refused period leaves the stored one alone";
}

TEST_F(CommandRunnerTest, AKeepAwakeSpanEndsFromTheMomentTheRunStarted) {
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::macAndDisplay, Invocation::End::after(600))));
    EXPECT_EQ(launchedCalls(), (std::vector<ProcessCall>{
                                   {"/usr/bin/caffeinate", {"-d", "-i", "-t", "600", "-w", std::to_string(ourPid)}}}));
    EXPECT_EQ(keepAwake.until(), startDate + 600s);
    EXPECT_EQ(defaults.date(KeepAwake::untilKey), startDate + 600s);
    EXPECT_EQ(defaults.boolean(KeepAwake::displayKey), true);
}

TEST_F(CommandRunnerTest, AKeepAwakeUntilAClockTimeEndsAtThatTimeAndRoundsItsSpanUp) {
    const Date end = startDate + 90s + 200ms;
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::at(end))));
    EXPECT_EQ(launchedCalls(), (std::vector<ProcessCall>{
                                   {"/usr/bin/caffeinate", {"-i", "-t", "91", "-w", std::to_string(ourPid)}}}));
    EXPECT_EQ(keepAwake.until(), end);
    EXPECT_EQ(defaults.boolean(KeepAwake::displayKey), false);
}

// ---- Apple events, against scripted apps

namespace {

AppleEventCall musicVolume(std::int32_t percent) {
    return {Capability::App{"Music", "com.example.music", musicURL}, Capability::Operation::property({"pVol"}),
            AppleEventCall::Value::integer(percent)};
}

struct AppleEventCase {
    const char* name;
    std::function<void(MemoryAppleEventHost&, std::int32_t pid)> script;
    LogLine expected;
    // What the user is told once the panel has gone.
    std::string told;
};

// Rows print as their names in failure messages.
void PrintTo(const AppleEventCase& row, std::ostream* out) { *out << row.name; }

const Command musicVolumeCommand =
    command("Music Volume", Kind::capability, Target::definition(ActionDefinition::setVolume(VolumeChannel::output)));

class AppleEventFailure : public CommandRunnerTest, public ::testing::WithParamInterface<AppleEventCase> {};

} // namespace

TEST_F(CommandRunnerTest, SettingAVolumeLikePropertySendsTheEventQuietly) {
    const auto pid = appleEventHost.install("com.example.music", musicURL);
    appleEventHost.setProperty(pid, {"pVol"}, D::integer(80));
    runner.run(row(musicVolumeCommand,
                   Invocation::appleEvent(musicVolume(35))));
    EXPECT_EQ(appleEventHost.property(pid, {"pVol"}), D::integer(35));
    mainQueue.drain();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(sound.beeps(), 0);
    EXPECT_TRUE(launches().empty());
}

TEST_P(AppleEventFailure, IsLoggedOnceAndBeepsAndToldOnceOnTheMainThread) {
    const auto pid = appleEventHost.install("com.example.music", musicURL);
    appleEventHost.setProperty(pid, {"pVol"}, D::integer(80));
    GetParam().script(appleEventHost, pid);

    runner.run(row(musicVolumeCommand,
                   Invocation::appleEvent(musicVolume(35))));
    EXPECT_EQ(lines(), std::vector<LogLine>{GetParam().expected});
    EXPECT_EQ(sound.beeps(), 0) << "the beep belongs on the main thread";
    EXPECT_TRUE(failures.empty()) << "so does the message";
    mainQueue.drain();
    EXPECT_EQ(sound.beeps(), 1);
    EXPECT_EQ(failures, std::vector<std::string>{GetParam().told});
}

INSTANTIATE_TEST_SUITE_P(
    CommandRunner, AppleEventFailure,
    ::testing::Values(
        AppleEventCase{"deniedApp", [](MemoryAppleEventHost& host, std::int32_t pid) { host.deny(pid); },
                       runLine(LogLevel::notice, "Music Volume: Kivo may not control Music. Allow it in Privacy & "
                                                 "Security, Automation"),
                       "Music Volume failed: Kivo may not control Music"},
        AppleEventCase{"refusingApp",
                       [](MemoryAppleEventHost& host, std::int32_t pid) {
                           host.refuse(pid, -10000, "Cannot set volume of “Jane’s playlist”");
                       },
                       runLine(LogLevel::notice, "Music Volume: the app refused with -10000: <private>"),
                       "Music Volume failed: Cannot set volume of “Jane’s playlist”"},
        AppleEventCase{"refusingAppWithoutText",
                       [](MemoryAppleEventHost& host, std::int32_t pid) { host.refuse(pid, -1708, std::nullopt); },
                       runLine(LogLevel::notice, "Music Volume: the app refused with -1708: <private>"),
                       "Music Volume failed: Music refused it (-1708)"},
        AppleEventCase{"hungApp", [](MemoryAppleEventHost& host, std::int32_t pid) { host.hang(pid); },
                       runLine(LogLevel::notice, "Music Volume: Music did not answer in time"),
                       "Music Volume failed: Music did not answer in time"}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop's settings are answered by Kivo itself through the desktop's tool: what refused is
// the tool, in its own words, which hold nothing of the user's. Any other app's words stay out.
TEST_F(CommandRunnerTest, ARefusalOfTheDesktopsSettingsIsLoggedInTheToolsWords) {
    const Url settingsURL = Url::fileURL("/usr/lib/kivo/DesktopSettings.app", true);
    const auto settings = appleEventHost.install("org.example.desktop-settings", settingsURL);
    const std::string said = "gsettings could not set color-scheme: No such schema \u201corg.gnome.desktop.interface\u201d";
    appleEventHost.refuse(settings, -10000, said);
    const auto music = appleEventHost.install("com.example.music", musicURL);
    appleEventHost.refuse(music, -10000, "Cannot set volume of \u201cJane\u2019s playlist\u201d");
    CommandRunner::Services services{workspace, processes, keepAwake, screenLock, sound, appleEvents, executor,
                                     mainQueue, clock, log.run, [this](const std::string& message) { failures.push_back(message); }};
    services.desktopSettingsID = "org.example.desktop-settings";
    CommandRunner desktopRunner(std::move(services));
    const Capability::App settingsApp{"System", "org.example.desktop-settings", settingsURL};
    const Command darkMode = command("System: Dark Mode of Appearance", Kind::capability,
                                     Target::definition(ActionDefinition::setVolume(VolumeChannel::output)));

    desktopRunner.run(row(darkMode, Invocation::appleEvent({settingsApp, Capability::Operation::property({"aprp", "thme"}),
                                                            AppleEventCall::Value::boolean(true)})));
    desktopRunner.run(row(musicVolumeCommand, Invocation::appleEvent(musicVolume(35))));
    mainQueue.drain();

    EXPECT_EQ(lines(), (std::vector<LogLine>{
                           runLine(LogLevel::notice, "System: Dark Mode of Appearance failed: " + said),
                           runLine(LogLevel::notice, "Music Volume: the app refused with -10000: <private>"),
                       }));
    EXPECT_EQ(failures, (std::vector<std::string>{"System: Dark Mode of Appearance failed: " + said,
                                                  "Music Volume failed: Cannot set volume of \u201cJane\u2019s playlist\u201d"}));
}

// ---- Bare commands

namespace {

struct BareCase {
    const char* name;
    Command command;
    std::vector<LogLine> expected;
    std::vector<ProcessCall> launched;
};

// Rows print as their names in failure messages.
void PrintTo(const BareCase& row, std::ostream* out) { *out << row.name; }

class BareCommand : public CommandRunnerTest, public ::testing::WithParamInterface<BareCase> {};

} // namespace

TEST_P(BareCommand, DoesWhatItsTargetSaysAndLogsUnderItsTitle) {
    runner.run(GetParam().command);
    EXPECT_EQ(lines(), GetParam().expected);
    EXPECT_EQ(launchedCalls(), GetParam().launched);
    EXPECT_TRUE(workspace.opened().empty());
    EXPECT_TRUE(workspace.revealed().empty());
    EXPECT_TRUE(workspace.openedApplications().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CommandRunner, BareCommand,
    ::testing::Values(
        BareCase{"settingsRow",
                 command("Wi-Fi", Kind::settingRow,
                         Target::settingsRow(SettingsRowRef{element("row"), element("list"), true, std::nullopt})),
                 {}, {}},
        BareCase{"clipboard", command("Copied text", Kind::clipboard, Target::clipboard(Uuid::random(), "com.x")),
                 {}, {}},
        BareCase{"definition", volumeCommand,
                 {runLine(LogLevel::error, "Volume has no value and did not run")}, {}},
        BareCase{"shell", command("Start Screen Saver", Kind::action, Target::shell("open -a ScreenSaverEngine")),
                 {}, {{"/bin/sh", {"-c", "open -a ScreenSaverEngine"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandRunnerTest, AShellCommandThatFailsLogsItsStatusUnderItsTitle) {
    runner.run(command("Start Screen Saver", Kind::action, Target::shell("exit 1")));
    ASSERT_EQ(launches().size(), 1u);
    launcher.finish(*launches()[0].pid, ProcessLauncher::Termination::exited(1));
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::notice, "Start Screen Saver ended with status 1")});
}

TEST_F(CommandRunnerTest, AnAppThatDoesNotOpenIsLoggedAndToldWithTheWorkspacesMessage) {
    const Url notes = Url::fileURL("/Applications/Notes.app", true);
    workspace.setOpenApplicationResult(notes, {RunningApplication{"com.example.notes", "Notes", 77, notes, true},
                                               std::nullopt});
    runner.run(command("Notes", Kind::app, Target::app(notes)));
    mainQueue.drain();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(failures.empty());

    runner.run(command("Music", Kind::app, Target::app(musicURL)));
    EXPECT_EQ(workspace.openedApplications(),
              (std::vector<MemoryWorkspace::OpenApplicationCall>{{notes, {}}, {musicURL, {}}}));
    EXPECT_TRUE(workspace.openedApplications()[0].configuration.activates);
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error,
                                                    "Music did not open: The application can't be found.")});
    EXPECT_TRUE(failures.empty()) << "told on the main thread";
    mainQueue.drain();
    EXPECT_EQ(failures, std::vector<std::string>{"Music did not open: The application can't be found."});
}

TEST_F(CommandRunnerTest, AUrlThatDoesNotOpenIsLoggedAndToldByTitle) {
    const Url site = *Url::parse("https://example.com/");
    runner.run(command("Example", Kind::webSearch, Target::url(site)));
    mainQueue.drain();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(failures.empty());
    workspace.failOpening(site, "no web browser was found");
    runner.run(command("Example", Kind::webSearch, Target::url(site)));
    EXPECT_EQ(workspace.opened(), (std::vector<Url>{site, site}));
    EXPECT_EQ(lines(),
              std::vector<LogLine>{runLine(LogLevel::error, "Example did not open: no web browser was found")});
    mainQueue.drain();
    EXPECT_EQ(failures, std::vector<std::string>{"Example did not open: no web browser was found"});
}

TEST_F(CommandRunnerTest, AFileTargetIsRevealedAndOpenedOnlyWhenAsked) {
    runner.run(command("Private Plans.txt", Kind::file, Target::file(documentURL)));
    runner.run(documentURL, false);
    EXPECT_EQ(workspace.revealed(), (std::vector<std::vector<Url>>{{documentURL}, {documentURL}}));
    EXPECT_TRUE(workspace.opened().empty());

    runner.run(documentURL, true);
    EXPECT_EQ(workspace.opened(), std::vector<Url>{documentURL});
    mainQueue.drain();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(failures.empty());

    workspace.failOpening(documentURL);
    runner.run(documentURL, true);
    mainQueue.drain();
    // The log, which outlasts the panel, never holds the name; the panel may show it.
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error, "A file did not open: no app on this computer opens it")});
    EXPECT_EQ(failures, std::vector<std::string>{"Private Plans.txt did not open: no app on this computer opens it"});
}

TEST_F(CommandRunnerTest, AFileTheFileManagerDidNotShowIsLoggedAndToldWithoutItsName) {
    workspace.failRevealing();
    runner.run(documentURL, false);
    runner.run(command("Private Plans.txt", Kind::file, Target::file(documentURL)));
    EXPECT_EQ(workspace.revealed().size(), 2u);
    EXPECT_TRUE(failures.empty()) << "told on the main thread";
    mainQueue.drain();
    const std::string said = "Show in File Manager failed: no file manager was found";
    EXPECT_EQ(lines(), (std::vector<LogLine>{runLine(LogLevel::error, said), runLine(LogLevel::error, said)}));
    EXPECT_EQ(failures, (std::vector<std::string>{said, said}));
}

TEST_F(CommandRunnerTest, AMenuPressRunsOffTheMainThreadAndNeverLogsTheMenuTitle) {
    auto node = std::make_shared<FakeAXNode>("app/menubar/File/Export Jane's Diary");
    runner.run(command("Export Jane's Diary", Kind::menuItem, Target::menuItem(MenuItemRef{AXElement(node)})));
    EXPECT_EQ(node->presses(), 0);
    EXPECT_EQ(executor.nextPriority(), TaskPriority::userInitiated);
    executor.runAll();
    EXPECT_EQ(node->presses(), 1);
    EXPECT_TRUE(lines().empty());

    node->setPressSucceeds(false);
    runner.run(command("Export Jane's Diary", Kind::menuItem, Target::menuItem(MenuItemRef{AXElement(node)})));
    // Another kind of command keeps its own title, even with a menu item behind it.
    runner.run(command("Show Sidebar", Kind::action, Target::menuItem(MenuItemRef{AXElement(node)})));
    executor.runAll();
    EXPECT_EQ(lines(), (std::vector<LogLine>{
                           runLine(LogLevel::notice, "A menu item: the app refused the press or did not answer in time"),
                           runLine(LogLevel::notice, "Show Sidebar: the app refused the press or did not answer in time")}));
}

TEST_F(CommandRunnerTest, LockingUsesTheImmediateLockAndLogsItsFailure) {
    const Command lock = command("Lock Screen", Kind::action, Target::lockScreen());
    runner.run(lock);
    screenLock.setStatus(-1);
    runner.run(lock);
    EXPECT_EQ(screenLock.requests(), 2);
    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(LogLevel::error, "Lock Screen did not lock: -1")});
}

TEST_F(CommandRunnerTest, WithoutAnImmediateLockTheDisplayIsTurnedOff) {
    screenLock.setAvailable(false);
    runner.run(command("Lock Screen", Kind::action, Target::lockScreen()));
    EXPECT_EQ(launchedCalls(), std::vector<ProcessCall>{CommandRunner::displaySleepCall});
    EXPECT_EQ(CommandRunner::displaySleepCall, (ProcessCall{"/usr/bin/pmset", {"displaysleepnow"}}));
    EXPECT_EQ(lines(), std::vector<LogLine>{runLine(
                           LogLevel::notice,
                           "Lock Screen: this system has no lock call. Turning the display off instead")});
}

TEST_F(CommandRunnerTest, StopKeepingAwakeEndsTheRunningPeriod) {
    runner.run(row(keepAwakeCommand, Invocation::keepAwake(AwakeScope::mac, Invocation::End::after(3600))));
    const auto pid = keepAwake.process();
    ASSERT_TRUE(pid);
    runner.run(command("Stop Keeping Awake", Kind::action, Target::stopKeepingAwake()));
    EXPECT_EQ(launcher.terminated(), std::vector<std::int32_t>{*pid});
    EXPECT_EQ(keepAwake.process(), std::nullopt);
    EXPECT_EQ(defaults.get(KeepAwake::untilKey), std::nullopt);
}
