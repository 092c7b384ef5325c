// The real app started as a terminal starts it: the `kivo` command leading a process group of its
// own, the terminal's foreground group, where Ctrl+C signals every member at once. However the app
// ends, nothing it started may outlive it, and only a crash of the clipboard reader is one.
#include "tests/Support/Patience.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Process {
    pid_t pid = 0;
    std::string name;  // the kernel keeps 15 bytes of it
    pid_t parent = 0;
};

// The processes of `session` that still run; a zombie only waits for its parent to reap it.
std::vector<Process> runningIn(pid_t session) {
    std::vector<Process> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is read.
        std::string text(512, '\0');
        const int file = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = file >= 0 ? ::read(file, text.data(), text.size()) : -1;
        if (file >= 0) ::close(file);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        char state = 0;
        pid_t parent = 0, group = 0, itsSession = 0;
        fields >> state >> parent >> group >> itsSession;
        if (itsSession == session && state != 'Z')
            found.push_back({static_cast<pid_t>(std::stoi(pid)), text.substr(open + 1, close - open - 1), parent});
    }
    return found;
}

std::optional<pid_t> readerOf(pid_t app) {
    const std::string name = std::filesystem::path(KIVO_CLIPBOARD_READER).filename().string().substr(0, 15);
    for (const Process& process : runningIn(app))
        if (process.parent == app && process.name == name) return process.pid;
    return std::nullopt;
}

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

std::string describe(const std::vector<Process>& processes) {
    std::string text;
    for (const Process& process : processes) text += std::to_string(process.pid) + " " + process.name + "; ";
    return text;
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const auto folder = home / name;
            std::filesystem::create_directories(folder);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            environment.insert(QString::fromUtf8(name), QString::fromStdString(folder.string()));
        }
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

} // namespace
