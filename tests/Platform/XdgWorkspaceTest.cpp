/*
 * Drives XdgWorkspace through fake and real processes. XdgWorkspaceTest builds it on a recording
 * launcher, a manual clock and scheduler, and callbacks for desktop-entry launches and the active
 * window. There a test decides when each process ends by calling finish or a stored end handler,
 * and time passes only when the scheduler is advanced. The other two fixtures start a private
 * dbus-daemon and run the real dbus-send and xdg-open in an emptied environment; their answers
 * arrive from the launcher's thread under a shared mutex. In every open or reveal answer, no
 * string means success.
 */
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/ThreadScheduler.h"
#include "Platform/Linux/XdgWorkspace.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/StandInDefaultApp.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <variant>

using namespace kivo;
using Termination = ProcessLauncher::Termination;
using Failure = ProcessLauncher::Failure;
using Launch = RecordingProcessLauncher::Launch;

namespace {

// Unwraps Url::parse without a check, so it is given only text the tests expect to parse.
Url url(const char* text) { return *Url::parse(text); }

class XdgWorkspaceTest : public ::testing::Test {
protected:
    // Expects exactly one recorded launch. With none it returns an empty Launch instead of reading
    // front() of an empty list, so the calling test goes on.
    Launch onlyLaunch() {
        auto launches = launcher.launches();
        EXPECT_EQ(launches.size(), 1u);
        return launches.empty() ? Launch{} : launches.front();
    }
    // The process id of the newest recorded launch, or -1 when that launch got none; finish needs
    // this id to end it.
    std::int32_t lastPid() { return launcher.launches().back().pid.value_or(-1); }

    // No look at what xdg-open runs comes due: its recorded end is its answer.
    ManualClock clock;
    // Advancing the scheduler moves this clock, so anything scheduled comes due only when a test
    // calls advance.
    ManualScheduler scheduler{clock};
    // The apps started rest at once, unless a test keeps them busy; with no count of the kernel's,
    // the looks that find them at rest tell how long.
    bool busy = false;
    // The activity callback answers for any pid with the fixture's busy flag, so setting busy
    // switches every watched app between busy and at rest.
    OpenedAppWatch::Services watching{
        .scheduler = scheduler, .clock = clock, .activity = [this](std::int32_t) {
            return ProcessActivity::Tree{busy, Seconds(0), std::nullopt};
        }};
    RecordingProcessLauncher launcher;
    // What the active-window callback returns: no pid by default, so no app is active or frontmost
    // until a test sets one.
    std::optional<std::int32_t> activePid;
    // The desktop entries launched, what their launch answers, and how each app's end is told.
    std::vector<std::string> entries;
    // A pid as the result means the entry started, and a string is the launcher's error. The
    // default pid 4242 is the one tests pass back through entryEnds.
    std::variant<std::int32_t, std::string> entryAnswer = 4242;
    std::vector<ProcessLauncher::TerminationHandler> entryEnds;
    // Records each entry path and keeps its end handler instead of calling it, so a test can end a
    // desktop-entry app later through entryEnds.back().
    XdgWorkspace::LaunchEntry launchEntry = [this](const std::string& entry, ProcessLauncher::TerminationHandler ended) {
        entries.push_back(entry);
        entryEnds.push_back(std::move(ended));
        return entryAnswer;
    };
    // The last argument supplies the active window's pid. This is the shared instance, while
    // several tests build their own.
    XdgWorkspace workspace{launcher, watching, launchEntry, [this] { return activePid; }};
};

} // namespace

// Each row gets its own launcher and workspace so its launch count starts at zero, and a null
// completion asks for no answer. A web address is passed as its text with its escapes kept. A file
// or folder is passed as its decoded path, without the folder's trailing slash.
TEST_F(XdgWorkspaceTest, OpensAWebAddressAsItsTextAndAFileByItsPath) {
    struct Row {
        const char* name;
        Url target;
        std::string argument;
    };
    const Row rows[] = {
        {"web", url("https://example.com/search?q=a%20b&x=1"), "https://example.com/search?q=a%20b&x=1"},
        {"file", Url::fileURL("/home/me/My Notes/-draft,v2.txt"), "/home/me/My Notes/-draft,v2.txt"},
        {"folder", Url::fileURL("/home/me/Projects", true), "/home/me/Projects"},
    };
    for (const auto& row : rows) {
        RecordingProcessLauncher rowLauncher;
        XdgWorkspace rowWorkspace(rowLauncher, watching, nullptr, nullptr);
        rowWorkspace.open(row.target, nullptr);
        ASSERT_EQ(rowLauncher.launches().size(), 1u) << row.name;
        EXPECT_EQ(rowLauncher.launches()[0].executable, "/usr/bin/xdg-open") << row.name;
        EXPECT_EQ(rowLauncher.launches()[0].arguments, std::vector<std::string>{row.argument}) << row.name;
        // What opens it is the user's and outlives Kivo.
        EXPECT_EQ(rowLauncher.launches()[0].errorOutput, ProcessLauncher::ErrorOutput::detached) << row.name;
    }
}

// Rows fix how xdg-open's end becomes an answer. Exit 0 is success, 2 says the target does not
// exist, and 4 says its app failed. Exit 3 depends on the target: a web address names a missing
// browser, a folder gets noFileManagerMessage, and anything else gets no app. Any other status is
// quoted, a signal means stopped, and a failed start means not installed.
TEST_F(XdgWorkspaceTest, OpenReportsWhyTheHandlerFailed) {
    test::TempFolder temp;
    const Url folder = Url::fileURL(temp.path().string(), true);
    const Url file = Url::fileURL(temp.write("notes.txt", "x").string());
    struct Row {
        const char* name;
        Url target;
        std::optional<Termination> end;  // none: xdg-open does not start
        std::optional<std::string> failure;
    };
    const Row rows[] = {
        {"opened", url("https://example.com/"), Termination::exited(0), std::nullopt},
        {"no browser", url("https://example.com/"), Termination::exited(3), "no web browser was found"},
        {"no handler", url("mailto:someone@example.com"), Termination::exited(3), "no app on this computer opens it"},
        {"nothing opens the file", file, Termination::exited(3), "no app on this computer opens it"},
        {"nothing opens the folder", folder, Termination::exited(3), XdgWorkspace::noFileManagerMessage},
        {"missing file", Url::fileURL("/home/me/gone.txt"), Termination::exited(2), "it does not exist"},
        {"handler failed", Url::fileURL("/home/me/a.txt"), Termination::exited(4), "the app that opens it failed"},
        {"other status", url("https://example.com/"), Termination::exited(1), "xdg-open ended with status 1"},
        {"stopped", url("https://example.com/"), Termination::signaled(SIGKILL), "xdg-open was stopped"},
        {"not installed", url("https://example.com/"), std::nullopt, "xdg-open is not installed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingProcessLauncher rowLauncher;
        XdgWorkspace rowWorkspace(rowLauncher, watching, nullptr, nullptr);
        // A row with no end makes xdg-open fail to start, so its answer is already there after
        // open returns, with no process to finish.
        if (!row.end)
            rowLauncher.failStarts(XdgWorkspace::xdgOpen,
                                   {Failure::Reason::executableMissing, "No such file or directory"});
        std::vector<std::optional<std::string>> answers;
        rowWorkspace.open(row.target, [&](std::optional<std::string> failure) { answers.push_back(failure); });
        if (row.end) {
            EXPECT_TRUE(answers.empty()) << "not before xdg-open has ended";
            rowLauncher.finish(rowLauncher.launches().back().pid.value_or(-1), *row.end);
        }
        EXPECT_EQ(answers, std::vector<std::optional<std::string>>{row.failure});
    }
}

// Reveal calls the FileManager1 ShowItems method through dbus-send. Both files go as file URLs in
// one comma-joined array argument, so the comma in a,b.txt is escaped as %2C and cannot split it,
// and an empty string follows as the second argument.
TEST_F(XdgWorkspaceTest, RevealsThroughTheFileManagerInterface) {
    std::vector<std::optional<std::string>> answers;
    workspace.activateFileViewerSelecting({Url::fileURL("/home/me/a,b.txt"), Url::fileURL("/home/me/c d.txt")},
                                          [&](std::optional<std::string> failure) { answers.push_back(failure); });
    const auto launch = onlyLaunch();
    EXPECT_EQ(launch.executable, "/usr/bin/dbus-send");
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"--session", "--print-reply=literal", "--dest=org.freedesktop.FileManager1",
                                        "--type=method_call", "/org/freedesktop/FileManager1",
                                        "org.freedesktop.FileManager1.ShowItems",
                                        "array:string:file:///home/me/a%2Cb.txt,file:///home/me/c%20d.txt",
                                        "string:"}));
    EXPECT_TRUE(answers.empty()) << "not before the file manager has answered";
    // Exit 0 from dbus-send counts as the file manager's answer: success is told and no fallback
    // launch follows.
    launcher.finish(lastPid(), Termination::exited(0));
    EXPECT_EQ(launcher.launches().size(), 1u);  // answered: no fallback
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>{std::nullopt});
}

// When dbus-send fails to start or exits non-zero, reveal falls back to xdg-open of the first
// file's folder, here /home/me/Reports, and the second file plays no part. Unlike open, both exit
// 3 and a missing xdg-open give noFileManagerMessage, while exits 2 and 4 read as they do in open.
TEST_F(XdgWorkspaceTest, RevealFallsBackToOpeningTheFolderAndSaysWhenNothingShowsIt) {
    const std::vector<Url> files{Url::fileURL("/home/me/Reports/q1.pdf"), Url::fileURL("/tmp/other.txt")};
    const std::string noFileManager = XdgWorkspace::noFileManagerMessage;
    struct Row {
        const char* name;
        bool hasBus;                      // dbus-send starts, and fails: no file manager on the bus
        std::optional<Termination> open;  // how xdg-open of the folder ends; none: it is not installed
        std::optional<std::string> failure;
    };
    const Row rows[] = {
        {"folder opened", true, Termination::exited(0), std::nullopt},
        {"nothing opens folders", true, Termination::exited(3), noFileManager},
        {"no dbus-send, nothing opens folders", false, Termination::exited(3), noFileManager},
        {"no xdg-open either", false, std::nullopt, noFileManager},
        {"folder gone", true, Termination::exited(2), "it does not exist"},
        {"file manager failed", true, Termination::exited(4), "the app that opens it failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingProcessLauncher rowLauncher;
        const Failure missing{Failure::Reason::executableMissing, "No such file or directory"};
        // Without the bus tool its start fails and the fallback runs at once. Otherwise the test
        // ends dbus-send with status 1 just below.
        if (!row.hasBus) rowLauncher.failStarts(XdgWorkspace::dbusSend, missing);
        if (!row.open) rowLauncher.failStarts(XdgWorkspace::xdgOpen, missing);
        XdgWorkspace rowWorkspace(rowLauncher, watching, nullptr, nullptr);
        std::vector<std::optional<std::string>> answers;
        rowWorkspace.activateFileViewerSelecting(
            files, [&](std::optional<std::string> failure) { answers.push_back(failure); });
        if (row.hasBus) rowLauncher.finish(rowLauncher.launches().back().pid.value_or(-1), Termination::exited(1));
        auto launches = rowLauncher.launches();
        ASSERT_EQ(launches.size(), 2u);
        EXPECT_EQ(launches[1].executable, "/usr/bin/xdg-open");
        EXPECT_EQ(launches[1].arguments, std::vector<std::string>{"/home/me/Reports"});
        if (row.open) {
            EXPECT_TRUE(answers.empty()) << "not before xdg-open has ended";
            rowLauncher.finish(launches[1].pid.value_or(-1), *row.open);
        }
        EXPECT_EQ(answers, std::vector<std::optional<std::string>>{row.failure});
    }

    // An empty list launches nothing and answers success straight away.
    std::vector<std::optional<std::string>> answers;
    workspace.activateFileViewerSelecting({}, [&](std::optional<std::string> failure) { answers.push_back(failure); });
    EXPECT_TRUE(launcher.launches().empty());
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>{std::nullopt}) << "nothing to show, nothing failed";
}

// The desktop of a bare X session: a session bus on which no file manager is, or can be started,
// and nothing that opens a folder. The real tools say so, and the workspace reports it.
class XdgWorkspaceWithoutAFileManager : public ::testing::Test {
protected:
    // Builds a session whose bus has no file manager. A bus config listens on a private socket
    // with a policy that lets anything send, receive and own names. Variables point the session
    // bus, HOME and the XDG folders into the temporary folder, desktop and display variables are
    // cleared, and BROWSER names no program. Then dbus-daemon is started and its socket waited
    // for.
    void SetUp() override {
        const auto home = temp / "home";
        std::filesystem::create_directories(home);
        // A bus of the test's own with no service folders, so nothing is activated on it.
        const auto socket = temp / "bus";
        const auto config =
            temp.write("bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:path=" + socket.string() +
                           "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n");
        const std::string address = "unix:path=" + socket.string();
        environment.set("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        environment.set("HOME", home.c_str());
        // The XDG data and config folders, user and system lists alike, all point at temp/empty,
        // so only what a test puts there is found.
        for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            environment.set(folder, (temp / "empty").c_str());
        // No desktop to ask, no display for a graphical browser, and a browser that is not there.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                 "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.set(name, nullptr);
        environment.set("BROWSER", "kivo-test-no-browser");

        // The end handler runs on the launcher's thread. It sets busEnded under the mutex and
        // wakes TearDown, which waits for it.
        bus = launcher.start("/usr/bin/dbus-daemon", {"--config-file=" + config.string(), "--nofork"},
                             [this](std::int32_t, Termination) {
                                 std::lock_guard lock(mutex);
                                 busEnded = true;
                                 changed.notify_all();
                             });
        // A fatal failure here stops SetUp, so the test body does not run. TearDown then sees the
        // failed start and skips terminating.
        ASSERT_TRUE(*bus) << "dbus-daemon did not start (is the dbus package installed?)";
        // dbus-daemon makes its socket once it listens; there is nothing else to wait on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 10 ms for the socket and gives up after 30 seconds; the assertion after the
        // loop reports the timeout.
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "the bus did not come up";
    }

    // The bus goes with the test, however it ends.
    void TearDown() override {
        // Only a started bus is terminated. Waiting, for at most 30 seconds, lets its end handler
        // run before the fixture's members are destroyed.
        if (!bus || !*bus) return;
        launcher.terminate(*bus->pid());
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return busEnded; });
    }

    // What the workspace answers to `ask`; none when it did not answer within a minute.
    using Answer = std::optional<std::optional<std::string>>;
    // Hands ask a completion and waits up to 60 seconds for it. The slot is shared with the
    // completion, so an answer that comes after the timeout still writes into live storage. The
    // outer optional is empty on timeout; inside it, no string means success.
    Answer answer(const std::function<void(Workspace::OpenCompletion)>& ask) {
        auto answered = std::make_shared<Answer>();
        ask([this, answered](std::optional<std::string> failure) {
            std::lock_guard lock(mutex);
            *answered = std::move(failure);
            changed.notify_all();
        });
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return answered->has_value(); });
        return *answered;
    }
    // Builds the Answer for a failure with the given reason, to compare with what answer()
    // returns.
    static Answer failed(std::string why) { return Answer(std::optional<std::string>(std::move(why))); }

    test::TempFolder temp;
    test::ScopedEnvironment environment;
    // Declared before the launcher, whose reaper thread reports into them until it stops.
    std::mutex mutex;
    std::condition_variable changed;
    bool busEnded = false;
    // One sink gathers the log lines of both the launcher and the workspace, so logSays sees them
    // all.
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    // Outlives the launcher, whose reaper thread cancels looks on it.
    ThreadScheduler looks;
    SystemClock clock;
    PosixProcessLauncher launcher{Logger(log, "dev.mervato.kivo", "run")};
    std::optional<ProcessLauncher::Result> bus;
    // No entry launcher or active-window callback here. The real ThreadScheduler and SystemClock
    // make its looks run in real time.
    XdgWorkspace workspace{
        launcher, {.scheduler = looks, .clock = clock, .log = Logger(log, "dev.mervato.kivo", "run")}, nullptr, nullptr};
};

// dbus-send finds no FileManager1 on the private bus, and the reveal ends with
// noFileManagerMessage, though Report.pdf itself is never written.
TEST_F(XdgWorkspaceWithoutAFileManager, RevealSaysNoFileManagerWasFound) {
    const Url file = Url::fileURL((temp / "Report.pdf").string());
    EXPECT_EQ(answer([&](auto done) { workspace.activateFileViewerSelecting({file}, done); }),
              failed(XdgWorkspace::noFileManagerMessage));
}

// Only a folder is the file manager's to open; a file that nothing opens says so.
TEST_F(XdgWorkspaceWithoutAFileManager, OpeningAFolderSaysNoFileManagerWasFound) {
    // The folder is opened with the folder flag set and the file without it, and each gets its own
    // failure text.
    std::filesystem::create_directories(temp / "Projects");
    const auto file = temp.write("Scan.kivo-unknown", std::string("\0\1\2", 3));
    EXPECT_EQ(answer([&](auto done) { workspace.open(Url::fileURL((temp / "Projects").string(), true), done); }),
              failed(XdgWorkspace::noFileManagerMessage));
    EXPECT_EQ(answer([&](auto done) { workspace.open(Url::fileURL(file.string()), done); }),
              failed("no app on this computer opens it"));
}

// The entry launcher's own error text is not passed on. The result has no running app and a fixed
// message, it comes without any time passing, and the process launcher is never used.
TEST_F(XdgWorkspaceTest, LaunchesADesktopEntryThroughItsLauncher) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto entry = Url::fileURL("/usr/share/applications/org.example.Notes.desktop");
    entryAnswer = std::string("Failed to execute child process “notes” (No such file or directory)");
    workspace.openApplication(entry, {}, record);
    EXPECT_EQ(entries, (std::vector<std::string>{"/usr/share/applications/org.example.Notes.desktop"}));
    EXPECT_TRUE(launcher.launches().empty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{std::nullopt, std::string("The application could not be launched.")}));
}

// An app that ends with a failure or a signal before it has run two seconds failed as it started;
// one that hands off to a running copy, or fails later, opened.
TEST_F(XdgWorkspaceTest, AnAppThatFailsAsItStartsDidNotOpen) {
    // after is how long the scheduler runs before the end is told, and no end means the app never
    // ends. busyStart makes every activity look during that time see the app busy.
    struct Case {
        const char* name;
        Seconds after;
        std::optional<Termination> end;
        std::optional<std::string> told;
        bool busyStart = false;
    };
    // Worked: exit 1 after 0.1 s, or SIGSEGV after 1.5 s, fails and names the status or signal.
    // Exit 0 at 0.1 s is a hand-off and succeeds. Exit 1 after 6 s at rest is no failure, but the
    // same 6 s spent busy still counts as starting, so it fails.
    const Case cases[] = {
        {"fails at once", Seconds(0.1), Termination::exited(1), "it quit with status 1 as it started"},
        {"crashes at once", Seconds(1.5), Termination::signaled(SIGSEGV), "it was ended by SIGSEGV as it started"},
        {"hands off to its running copy", Seconds(0.1), Termination::exited(0), std::nullopt},
        {"fails after six seconds", Seconds(6), Termination::exited(1), std::nullopt},
        {"keeps running", Seconds(6), std::nullopt, std::nullopt},
        {"fails after a start a busy machine held back", Seconds(6), Termination::exited(1),
         "it quit with status 1 as it started", true},
    };
    const auto entry = Url::fileURL("/usr/share/applications/org.example.Notes.desktop");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case runs twice: once as a desktop entry, ended through its stored handler with pid
        // 4242, and once as an executable, ended through the recording launcher. Both must answer
        // alike.
        for (const bool asEntry : {true, false}) {
            SCOPED_TRACE(asEntry ? "a desktop entry" : "an executable");
            std::vector<Workspace::OpenedApplication> results;
            workspace.openApplication(asEntry ? entry : Url::fileURL("/opt/notes/bin/notes"), {},
                                      [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); });
            EXPECT_TRUE(results.empty()) << "told before the app had a chance to fail";
            busy = each.busyStart;
            scheduler.advance(each.after);
            busy = false;
            if (each.end) {
                if (asEntry) entryEnds.back()(4242, *each.end);
                else launcher.finish(lastPid(), *each.end);
            }
            // Ten more seconds lets any pending timer fire, so exactly one result is checked
            // whether or not the app ended.
            scheduler.advance(Seconds(10));
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].error, each.told);
        }
    }
}

// fileViewerBundle is handled apart from other apps. It opens the file manager's desktop entry
// when the finder returns one, and otherwise runs xdg-open on the home folder.
TEST_F(XdgWorkspaceTest, TheFileViewerOpensAsTheUsersFileManager) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto viewer = Url::fileURL(XdgWorkspace::fileViewerBundle, true);

    std::optional<std::filesystem::path> fileManager = "/usr/share/applications/org.example.Files.desktop";
    // This instance takes a fifth callback that finds the file manager's entry; the fourth, for
    // the active window, is left empty.
    XdgWorkspace withEntry(launcher, watching, launchEntry, {}, [&] { return fileManager; });
    withEntry.openApplication(viewer, {}, record);
    // The entry's result is told once the settle time has passed. It is results[0] below: success,
    // with no running app listed.
    scheduler.advance(StartSettling::settleTime);
    EXPECT_EQ(entries, std::vector<std::string>{"/usr/share/applications/org.example.Files.desktop"});
    EXPECT_TRUE(launcher.launches().empty());

    // Without a file manager's entry the home folder opens with whatever handles folders.
    fileManager.reset();
    const char* home = std::getenv("HOME");
    // With the finder now empty, and for the shared workspace that has no finder, both run
    // xdg-open on the home folder; an unset or empty HOME gives /.
    withEntry.openApplication(viewer, {}, record);
    workspace.openApplication(viewer, {}, record);
    const auto launches = launcher.launches();
    ASSERT_EQ(launches.size(), 2u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(launches[i].executable, "/usr/bin/xdg-open");
        EXPECT_EQ(launches[i].arguments, std::vector<std::string>{home && *home ? home : "/"});
    }
    // Each xdg-open end is its answer: exit 0 is success with no app, and exit 4 is an error.
    launcher.finish(*launches[0].pid, Termination::exited(0));
    launcher.finish(*launches[1].pid, Termination::exited(4));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{std::nullopt, std::nullopt}));
    EXPECT_EQ(results[1], (Workspace::OpenedApplication{std::nullopt, std::nullopt}));
    EXPECT_TRUE(results[2].error.has_value());
}

// An executable runs with no arguments and detached error output. After the settle time its result
// lists a running app named after the file, not active.
TEST_F(XdgWorkspaceTest, RunsAnyOtherAppAsItsExecutable) {
    std::vector<Workspace::OpenedApplication> results;
    auto record = [&](Workspace::OpenedApplication result) { results.push_back(std::move(result)); };
    const auto app = Url::fileURL("/opt/notes/bin/notes");
    workspace.openApplication(app, {}, record);
    scheduler.advance(StartSettling::settleTime);
    EXPECT_EQ(onlyLaunch().executable, "/opt/notes/bin/notes");
    EXPECT_TRUE(onlyLaunch().arguments.empty());
    EXPECT_EQ(onlyLaunch().errorOutput, ProcessLauncher::ErrorOutput::detached);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Workspace::OpenedApplication{RunningApplication{"notes", "notes", lastPid(), app, false},
                                                        std::nullopt}));

    // A failed start answers at once with the launcher's failure text, unlike a desktop entry,
    // whose launch error becomes a fixed message.
    launcher.failStarts("/opt/gone/app", {Failure::Reason::executableMissing, "No such file or directory"});
    workspace.openApplication(Url::fileURL("/opt/gone/app"), {}, record);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], (Workspace::OpenedApplication{std::nullopt, std::string("No such file or directory")}));
}

// Reads real processes. This test binary must be among the apps listed for its file name, with its
// short name cut as the kernel cuts it and its URL the path behind /proc/self/exe. It is not
// active, since no active pid is set.
TEST_F(XdgWorkspaceTest, ListsThisProcessAmongTheRunningApps) {
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    const std::string comm = executable.filename().string().substr(0, 15);  // the kernel's limit
    const auto apps = workspace.runningApplications(executable.filename().string());
    const auto self = std::ranges::find(apps, static_cast<std::int32_t>(getpid()),
                                        &RunningApplication::processIdentifier);
    ASSERT_NE(self, apps.end());
    EXPECT_EQ(*self, (RunningApplication{executable.filename().string(), comm, getpid(),
                                         Url::fileURL(executable.string()), false}));
    for (const auto& app : apps) EXPECT_FALSE(app.isActive);
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);
}

// With the active-window pid set to this process, it becomes the frontmost app and the only one
// marked active in the full list.
TEST_F(XdgWorkspaceTest, MarksTheProcessOfTheActiveWindowAsFront) {
    activePid = getpid();
    const auto front = workspace.frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->processIdentifier, getpid());
    EXPECT_TRUE(front->isActive);
    int active = 0;
    for (const auto& app : workspace.runningApplications()) {
        if (app.isActive) {
            ++active;
            EXPECT_EQ(app.processIdentifier, getpid());
        }
    }
    EXPECT_EQ(active, 1);
}

namespace {

// The same session with the stand-in apps the test makes the defaults: no desktop is named, as in
// an openbox or i3 session, so the real xdg-open runs the app in the foreground and ends only
// when that app ends.
class XdgWorkspaceWithStandInApps : public XdgWorkspaceWithoutAFileManager {
protected:
    // The base SetUp runs first, so the bus and environment exist before DISPLAY is set.
    void SetUp() override {
        XdgWorkspaceWithoutAFileManager::SetUp();
        // xdg-open asks for the default app only where there is a display; nothing opens one here.
        environment.set("DISPLAY", ":kivo-test-no-display");
    }

    // Every answer to an open, in order.
    std::vector<std::optional<std::string>> answers;
    // Each call returns a completion that appends its answer under the mutex, since answers arrive
    // on the launcher's thread.
    Workspace::OpenCompletion noting() {
        return [this](std::optional<std::string> failure) {
            std::lock_guard lock(mutex);
            answers.push_back(std::move(failure));
            changed.notify_all();
        };
    }
    // Asks `done` now and then: files and log lines come with no notice.
    static bool waitFor(const std::function<bool()>& done) {
        // Polls every 20 ms and gives up after 60 seconds, returning false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // True when any captured log line contains part.
    bool logSays(const std::string& part) const {
        const auto lines = log->lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const LogLine& line) { return line.text.find(part) != std::string::npos; });
    }

    const test::StandInDefaultApp standIn{temp, temp / "empty", temp / "empty"};
};

} // namespace

TEST_F(XdgWorkspaceWithStandInApps, AnAppThatOpenedAndEndsLaterIsNoFailureOneThatFailsAtOnceIs) {
    std::filesystem::create_directories(temp / "Documents");
    struct Row {
        const char* name;
        Url item;
        std::string type;
        int seconds;
        std::optional<std::string> failure;
    };
    const Row rows[] = {
        {"a browser that ends later", url("https://www.google.com/search?q=weather"), "x-scheme-handler/https", 4,
         std::nullopt},
        {"a browser that fails at once", url("https://www.google.com/search?q=weather"), "x-scheme-handler/https", 0,
         "the app that opens it failed"},
        {"a file manager that ends later", Url::fileURL((temp / "Documents").string(), true), "inode/directory", 4,
         std::nullopt},
        {"a file manager that fails at once", Url::fileURL((temp / "Documents").string(), true), "inode/directory", 0,
         "the app that opens it failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standIn.makeDefault(row.type, row.seconds);
        {
            // Answers and log lines are cleared for each row. The answers are cleared under the
            // mutex because the launcher's thread may still write to them.
            std::lock_guard lock(mutex);
            answers.clear();
        }
        log->clear();
        workspace.open(row.item, noting());
        ASSERT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return !answers.empty();
        })) << "no answer";
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(answers.front(), row.failure);
        }
        EXPECT_EQ(standIn.givenItem(), row.item.isFileURL() ? row.item.path() : row.item.string())
            << "xdg-open ran no stand-in";

        // Once the stand-in and xdg-open have ended, nothing more is told: only the log has a line of it.
        ASSERT_TRUE(waitFor([&] { return standIn.hasEnded(); }));
        if (!row.failure) {
            ASSERT_TRUE(waitFor([&] { return logSays("has ended (xdg-open ended with status 4)"); })) << "no line";
            EXPECT_TRUE(logSays("stand-in.sh"));
        }
        std::lock_guard lock(mutex);
        EXPECT_EQ(answers.size(), 1u);
    }
}
