// The real app started as a terminal starts it: the `kivo` command leading a process group of its
// own, the terminal's foreground group, where Ctrl+C signals every member at once. However the app
// ends, nothing of its own may outlive it, and only a crash of the clipboard reader is one; what it
// opened for the user lives on.
#include "tests/Support/Patience.h"
#include "tests/Support/Processes.h"
#include "tests/KivoX11/RealKivo.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/StandInServiceManager.h"
#include "tests/Support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using kivo::test::alive;
using kivo::test::describe;
using kivo::test::Process;
using kivo::test::runningIn;
using kivo::testing::isolatedEnvironment;
using kivo::testing::readerOf;
using kivo::testing::skipWelcome;

bool runs(pid_t pid, pid_t session) {
    for (const Process& process : runningIn(session))
        if (process.pid == pid) return true;
    return false;
}

int count(const std::string& text, const std::string& part) {
    int found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

constexpr const char* crashLine = "The clipboard reader crashed; it is started again.";

TEST(AppEndTest, CtrlCInItsTerminalIsNoCrashOfTheReaderAndNothingOutlivesTheApp) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    kivo::testing::PrivateSessionBus bus;
    const auto busError = bus.start();
    ASSERT_FALSE(busError) << *busError;
    const int patience = kivo::test::patienceMilliseconds;

    enum class Ending { ctrlCInTheTerminal, appKilled };
    for (const Ending ending : {Ending::ctrlCInTheTerminal, Ending::appKilled}) {
        SCOPED_TRACE(ending == Ending::ctrlCInTheTerminal ? "Ctrl+C in the terminal" : "kill -9 of the app");
        kivo::test::TempFolder home;
        const QProcessEnvironment environment = isolatedEnvironment(home, bus.address());
        QProcess app;
        app.setProcessEnvironment(environment);
        // A session of its own, so that whatever the app leaves behind is found by it.
        app.setChildProcessModifier([] { ::setsid(); });
        app.start(QStringLiteral(KIVO_COMMAND), {});
        ASSERT_TRUE(app.waitForStarted(10'000));
        const auto pid = static_cast<pid_t>(app.processId());
        const auto log = [&app] { return app.readAllStandardError().toStdString(); };
        std::string logged;
        // The log reaches standard error only where there is no system log to take it.
        const bool logVisible = !std::filesystem::exists("/dev/log");

        std::optional<pid_t> reader;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (reader = readerOf(pid)).has_value(); }, patience))
            << "the app never started its clipboard reader";
        // A crash of the reader alone is one: reported, and a new reader takes its place.
        ASSERT_EQ(::kill(*reader, SIGSEGV), 0);
        std::optional<pid_t> successor;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (successor = readerOf(pid)) && *successor != *reader; }, patience))
            << "no reader replaced the one that crashed";
        logged += log();
        if (logVisible) {
            EXPECT_EQ(count(logged, crashLine), 1) << logged;
        }

        if (ending == Ending::ctrlCInTheTerminal) {
            // The terminal signals its whole foreground group at once. The app is held stopped
            // meanwhile, as on a busy machine where the reader would end first.
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            ASSERT_EQ(::kill(-pid, SIGINT), 0);
            if (successor) {
                EXPECT_FALSE(QTest::qWaitFor([&] { return !runs(*successor, pid); }, 2000))
                    << "the terminal's Ctrl+C ended the reader, not the app";
            }
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
            ASSERT_TRUE(app.waitForFinished(patience));
            EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(app.exitCode(), 128 + SIGINT);
            logged += log();
            if (logVisible) {
                EXPECT_EQ(count(logged, "quitting: signal SIGINT"), 1) << logged;
                EXPECT_EQ(count(logged, "The clipboard reader"), 1) << "the quit is no end of the reader: " << logged;
            }
        } else {
            ASSERT_EQ(::kill(pid, SIGKILL), 0);
            ASSERT_TRUE(app.waitForFinished(patience));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return runningIn(pid).empty(); }, patience))
            << "left running: " << describe(runningIn(pid));
    }
}

// However the quit signals arrive (a closing terminal hangs up the group, the kernel hangs up
// the session, Ctrl+C pressed twice, to the process or to any of its threads), Kivo ends in order.
TEST(AppEndTest, QuitSignalsDeliveredMoreThanOnceEndKivoInOrder) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    kivo::testing::PrivateSessionBus bus;
    const auto busError = bus.start();
    ASSERT_FALSE(busError) << *busError;
    const int patience = kivo::test::patienceMilliseconds;

    // Each delivery goes to the group, the process or one of its other threads, after a pause
    // as a closing terminal and the kernel leave between theirs: the one before has been handled, and
    // Kivo is still ending.
    enum class To { group, process, otherThread };
    struct Delivery {
        To to;
        int signal;
    };
    struct Case {
        const char* name;
        std::vector<Delivery> deliveries;
    };
    const Case cases[] = {
        {"a closed terminal", {{To::group, SIGHUP}, {To::process, SIGHUP}, {To::otherThread, SIGHUP}}},
        {"Ctrl+C pressed twice", {{To::group, SIGINT}, {To::group, SIGINT}}},
        {"a stop request, then a hang-up", {{To::process, SIGTERM}, {To::otherThread, SIGHUP}}},
    };
    const auto otherThread = [](pid_t pid) -> std::optional<pid_t> {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
            if (const pid_t tid = std::stoi(task.path().filename().string()); tid != pid) return tid;
        return std::nullopt;
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        kivo::test::TempFolder home;
        skipWelcome(home);
        QProcess app;
        app.setProcessEnvironment(isolatedEnvironment(home, bus.address()));
        app.setChildProcessModifier([] { ::setsid(); });
        app.start(QStringLiteral(KIVO_COMMAND), {});
        ASSERT_TRUE(app.waitForStarted(10'000));
        const auto pid = static_cast<pid_t>(app.processId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return readerOf(pid).has_value(); }, patience)) << "Kivo did not start";
        // Looked up first: by the last delivery Kivo may have ended.
        const std::optional<pid_t> thread = otherThread(pid);
        ASSERT_TRUE(thread) << "Kivo has no other thread";

        for (const Delivery& delivery : each.deliveries) {
            switch (delivery.to) {
            case To::group: ::kill(-pid, delivery.signal); break;
            case To::process: ::kill(pid, delivery.signal); break;
            // It may have ended by now, which is no failure.
            case To::otherThread: ::syscall(SYS_tgkill, pid, *thread, delivery.signal); break;
            }
            ::kill(-pid, SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(app.waitForFinished(patience)) << "Kivo did not end";
        const int first = each.deliveries.front().signal;
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "ended by a signal, not in order";
        EXPECT_EQ(app.exitCode(), 128 + first);
        if (!std::filesystem::exists("/dev/log")) {
            const std::string logged = app.readAllStandardError().toStdString();
            const std::string name = std::string("signal SIG") + sigabbrev_np(first);
            EXPECT_EQ(count(logged, "quitting: " + name), 1) << logged;
            EXPECT_EQ(count(logged, "ended (" + name + ")"), 1) << logged;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return runningIn(pid).empty(); }, patience))
            << "left running: " << describe(runningIn(pid));
    }
}

} // namespace

namespace {

// A user's home for one run of the app: its XDG folders, the welcome already seen, and an app
// entry that says who it is and then writes to its error stream until it is stopped.
struct Home {
    kivo::test::TempFolder folder;
    QProcessEnvironment environment;
    std::filesystem::path said = folder / "app.pid";
    std::filesystem::path ticks = folder / "app.ticks";

    explicit Home(const QString& busAddress) : environment(isolatedEnvironment(folder, busAddress)) {
        skipWelcome(folder);
        // Each count replaces the last whole: a reader never sees the file emptied for the next one.
        const auto script = folder.write("stub-app.sh", "#!/bin/sh\necho $$ > '" + said.string() +
                                                             "'\ni=0\nwhile :; do i=$((i+1)); echo \"tick $i\" >&2; "
                                                             "echo $i > '" + ticks.string() + ".new'; mv '" +
                                                             ticks.string() + ".new' '" + ticks.string() +
                                                             "'; sleep 0.05; done\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        folder.write("XDG_DATA_HOME/applications/kivo-stub-zebra.desktop",
                     "[Desktop Entry]\nType=Application\nName=Kivo Stub Zebra\nExec=" + script.string() + "\n");
    }

    std::optional<pid_t> app() const {
        std::ifstream in(said);
        pid_t pid = 0;
        if (in >> pid) return pid;
        return std::nullopt;
    }
    long tick() const {
        std::ifstream in(ticks);
        long count = 0;
        in >> count;
        return count;
    }
};

class AppOpenedFromKivo : public kivo::testing::RealKivo {};

} // namespace

TEST_F(AppOpenedFromKivo, LivesOnHoweverKivoEndsAndKeepsWritingToItsErrorStream) {
    kivo::testing::PrivateSessionBus bus;
    const auto busError = bus.start();
    ASSERT_FALSE(busError) << *busError;
    kivo::testing::StandInServiceManager manager;
    const auto managerError = manager.start(bus);
    ASSERT_FALSE(managerError) << *managerError;
    const int patience = kivo::test::patienceMilliseconds;

    enum class Ending { ctrlCInTheTerminal, terminalClosed, appKilled, ctrlQ };
    const std::pair<Ending, const char*> endings[] = {{Ending::ctrlCInTheTerminal, "Ctrl+C in the terminal"},
                                                      {Ending::terminalClosed, "the terminal closed"},
                                                      {Ending::appKilled, "kill -9 of the app"},
                                                      {Ending::ctrlQ, "Ctrl+Q in the panel"}};
    std::vector<pid_t> opened;
    for (const auto& [ending, name] : endings) {
        SCOPED_TRACE(name);
        Home home(bus.address());
        QProcess kivo;
        kivo.setProcessEnvironment(home.environment);
        kivo.setChildProcessModifier([] { ::setsid(); });
        kivo.start(QStringLiteral(KIVO_COMMAND), {});
        ASSERT_TRUE(kivo.waitForStarted(10'000));
        const auto pid = static_cast<pid_t>(kivo.processId());
        // Once it runs: a second start before then would be the Kivo that runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return readerOf(pid).has_value(); }, patience)) << "Kivo did not start";

        // Opened as a user opens it: its name typed into the launcher, then Return.
        command(home.environment,
                {QStringLiteral("--show"), QStringLiteral("--query"), QStringLiteral("Kivo Stub Zebra")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusLauncher(); }, patience)) << "the launcher did not open";
        QTest::qWait(700);
        tap(XKB_KEY_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return home.app().has_value(); }, patience)) << "Return opened nothing";
        const pid_t app = *home.app();
        opened.push_back(app);
        EXPECT_EQ(::getsid(app), app) << "the app shares a session with Kivo";
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const auto& call : manager.calls())
                if (call.unit == "app-kivo\\x2dstub\\x2dzebra-" + std::to_string(app) + ".scope") return true;
            return false;
        }, patience)) << "no scope call for the app reached the service manager";

        switch (ending) {
        case Ending::ctrlCInTheTerminal: ASSERT_EQ(::kill(-pid, SIGINT), 0); break;
        case Ending::terminalClosed:
            ASSERT_EQ(::kill(-pid, SIGHUP), 0);
            ASSERT_EQ(::kill(-pid, SIGCONT), 0);
            break;
        case Ending::appKilled: ASSERT_EQ(::kill(pid, SIGKILL), 0); break;
        case Ending::ctrlQ:
            command(home.environment, {QStringLiteral("--show")});
            ASSERT_TRUE(QTest::qWaitFor([&] { return focusLauncher(); }, patience));
            QTest::qWait(300);
            tap(XKB_KEY_q, XKB_KEY_Control_L);
            break;
        }
        ASSERT_TRUE(kivo.waitForFinished(patience)) << "Kivo did not end";
        EXPECT_TRUE(QTest::qWaitFor([&] { return runningIn(pid).empty(); }, patience))
            << "left running of Kivo's own: " << describe(runningIn(pid));
        // Still there a while after Kivo has gone, and still writing to its error stream.
        const long before = home.tick();
        QTest::qWait(600);
        EXPECT_TRUE(alive(app)) << "the app ended with Kivo";
        EXPECT_GT(home.tick(), before) << "the app stopped writing once Kivo had gone";
    }
    for (const pid_t app : opened) ::kill(app, SIGKILL);
}

namespace {

// Everything the terminal showed of a program running in it, until it ends or `until` holds.
struct Terminal {
    int fd = -1;
    std::string shown;

    // `until` is asked once after each look, never again once it held (it may reap a process).
    bool readUntil(const std::function<bool()>& until, std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        bool open = true;
        bool done = until();
        while (!done && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            if (!open) {
                // Every program holding the terminal has closed it; the last may still be ending.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else if (::poll(&ready, 1, 100) > 0) {
                char chunk[4096];
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got <= 0)
                    open = false;
                else
                    shown.append(chunk, static_cast<std::size_t>(got));
            }
            done = until();
        }
        return done;
    }
};

} // namespace

// The README's command without a display: `scripts/run` starts a private X server and Kivo on it,
// in a terminal whose Ctrl+C signals its whole foreground group at once.
TEST(RunScriptTest, CtrlCWithoutADisplayEndsKivoInOrderAndThenItsServer) {
    kivo::testing::PrivateSessionBus bus;
    const auto busError = bus.start();
    ASSERT_FALSE(busError) << *busError;
    kivo::test::TempFolder home;
    QProcessEnvironment environment = isolatedEnvironment(home, bus.address());
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"}) environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("KIVO_BUILD_DIR"), QStringLiteral(KIVO_BUILD_TREE));
    std::vector<std::string> variables;
    for (const QString& variable : environment.toStringList()) variables.push_back(variable.toStdString());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    Terminal terminal;
    const pid_t script = ::forkpty(&terminal.fd, nullptr, nullptr, nullptr);
    ASSERT_GE(script, 0) << std::strerror(errno);
    if (script == 0) {
        const char* argv[] = {"bash", "scripts/run", nullptr};
        if (::chdir(KIVO_SOURCE_TREE) == 0) ::execve("/bin/bash", const_cast<char**>(argv), envp.data());
        ::_exit(127);
    }
    const auto shows = [&](const char* text) { return terminal.shown.find(text) != std::string::npos; };
    // The script checks the packages and the build first.
    ASSERT_TRUE(terminal.readUntil([&] { return shows("Ctrl+C here"); }, std::chrono::minutes(3)))
        << "Kivo never said it runs: " << terminal.shown;
    const std::vector<Process> started = kivo::test::descendantsOf(script);
    EXPECT_TRUE(std::ranges::any_of(started, [](const Process& process) { return process.name == "Xvfb"; }))
        << "no private X server: " << describe(started);

    ASSERT_EQ(::write(terminal.fd, "\x03", 1), 1);
    int status = 0;
    const bool ended = terminal.readUntil([&] { return ::waitpid(script, &status, WNOHANG) == script; },
                                          std::chrono::milliseconds(kivo::test::patienceMilliseconds));
    if (!ended) ::kill(-script, SIGKILL);
    ASSERT_TRUE(ended) << "scripts/run did not end: " << terminal.shown;
    ::close(terminal.fd);
    // Kivo's own status after an orderly end by SIGINT; the X server's end first gives Qt's 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status << ": " << terminal.shown;
    EXPECT_FALSE(shows("X11 connection broke")) << terminal.shown;
    // The log reaches the terminal only where there is no system log to take it.
    if (!std::filesystem::exists("/dev/log")) {
        EXPECT_TRUE(shows("ended (signal SIGINT)")) << terminal.shown;
    }
    const auto leftRunning = [&] {
        std::vector<Process> left;
        for (const Process& process : started)
            if (alive(process.pid)) left.push_back(process);
        return left;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return leftRunning().empty(); }, kivo::test::patienceMilliseconds))
        << "left running: " << describe(leftRunning());
}
