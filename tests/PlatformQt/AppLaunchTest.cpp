// Apps opened for the user through the real GIO launcher, on a private session bus where a
// stand-in service manager takes the scope calls: each app leads a session of its own, writes
// nowhere Kivo must read, and is moved into a scope of its own.
#include "Platform/Linux/AppScopes.h"
#include "Platform/Linux/GioAppLauncher.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "tests/Support/Patience.h"
#include "tests/Support/StandInServiceManager.h"
#include "tests/Support/TempFolder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

namespace {

// An app that says who it is, then writes to its error stream until it is stopped.
constexpr const char* appScript = "#!/bin/sh\necho $$ > \"$1\"\nwhile :; do echo tick >&2; sleep 0.05; done\n";

// Reads the pid the script wrote. It returns nullopt while the file is missing or does not yet
// hold a number, so a polling caller just tries again until its deadline.
std::optional<std::int32_t> pidIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::int32_t pid = 0;
    if (in >> pid) return pid;
    return std::nullopt;
}

// What a process's descriptor is: "pipe", "null" (/dev/null) or "other".
std::string kindOf(std::int32_t pid, int fd) {
    const auto path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    struct stat info {};
    // stat follows the /proc link to the open file, so a FIFO here means the descriptor is a pipe.
    // A failed stat (the process or the descriptor has ended) gives "gone", which matches no kind
    // the tests expect.
    if (::stat(path.c_str(), &info) != 0) return "gone";
    if (S_ISFIFO(info.st_mode)) return "pipe";
    std::error_code error;
    // With an error code, read_symlink returns an empty path on failure, and that case falls to
    // "other".
    return std::filesystem::read_symlink(path, error) == "/dev/null" ? "null" : "other";
}

// Each test gets its own private bus, temporary folder and in-memory log. Every app it starts runs
// appScript, which loops forever.
class AppLaunchTest : public ::testing::Test {
protected:
    // The bus must be running before any test reads its address. The script is made
    // owner-executable so that GIO and the process launcher can run it through its shebang line.
    void SetUp() override {
        const auto error = bus.start();
        ASSERT_FALSE(error) << *error;
        script = folder.write("app.sh", appScript);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        // The script never exits on its own, so every pid pushed to started is killed here. Pids
        // that were never recorded are left running.
        for (std::int32_t pid : started) ::kill(pid, SIGKILL);
    }

    // Writes a minimal desktop entry whose Exec line is used as given, so extra arguments such as
    // the pid file path travel inside it.
    std::filesystem::path entry(const std::string& name, const std::string& exec) {
        return folder.write(name + ".desktop", "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
    }
    // True if any captured log line contains part as a substring.
    bool logged(const std::string& part) const {
        for (const auto& line : sink->lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared first, so the bus is built before and destroyed after every other member.
    kivo::testing::PrivateSessionBus bus;
    test::TempFolder folder;
    std::filesystem::path script;
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    // Built from sink, which works only because sink is declared above it. The no-manager test
    // replaces both.
    Logger log{sink, "dev.mervato.kivo", "run"};
    std::vector<std::int32_t> started;
};

} // namespace

// The rows show the escaping. A dot inside the id is kept, but a leading dot becomes \x2e, '-'
// becomes \x2d and a space becomes \x20. Each UTF-8 byte of é is escaped on its own. The pid, here
// 42, is placed before ".scope".
TEST(AppScopesTest, NamesEachScopeAfterTheAppAndItsProcess) {
    struct Row {
        const char* appId;
        const char* unit;
    };
    const Row rows[] = {
        {"org.gnome.Nautilus", "app-org.gnome.Nautilus-42.scope"},
        {"kivo-stub", "app-kivo\\x2dstub-42.scope"},
        {"xdg-open", "app-xdg\\x2dopen-42.scope"},
        {".hidden app", "app-\\x2ehidden\\x20app-42.scope"},
        {"caf\xc3\xa9", "app-caf\\xc3\\xa9-42.scope"},
    };
    for (const Row& row : rows) EXPECT_EQ(AppScopes::unitName(row.appId, 42), row.unit) << row.appId;
}

TEST_F(AppLaunchTest, AnAppLeadsItsOwnSessionWritesNowhereKivoReadsAndGetsAScopeOfItsOwn) {
    kivo::testing::StandInServiceManager manager;
    const auto managerError = manager.start(bus);
    ASSERT_FALSE(managerError) << *managerError;
    AppScopes scopes(log, bus.address().toStdString());
    // The scope callback gets the pid that GIO reported and the app id. Both feed straight into
    // AppScopes::adopt.
    GioAppLauncher launcher(log, [&](std::int32_t pid, const std::string& id) { scopes.adopt(pid, id); });

    const auto said = folder.path() / "pid";
    // On success the variant holds the pid. On failure it holds a reason string, which the
    // assertion prints.
    const auto launched = launcher.launch(entry("kivo-stub", script.string() + " " + said.string()).string());
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(launched)) << std::get<std::string>(launched);
    const std::int32_t pid = std::get<std::int32_t>(launched);
    started.push_back(pid);
    // Matching pids prove the pid GIO reported belongs to the script's own shell, not to some
    // wrapper between them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pidIn(said) == pid; }, test::patienceMilliseconds))
        << "the pid GIO reported is not the app's";
    // The app is the leader of both a new session and a new process group.
    EXPECT_EQ(::getsid(pid), pid) << "the app shares a session with Kivo";
    EXPECT_EQ(::getpgid(pid), pid);
    EXPECT_EQ(kindOf(pid, 0), "null");
    // The script writes to stderr without end, so stdout and stderr may be anything except a pipe.
    for (int fd : {1, 2}) EXPECT_NE(kindOf(pid, fd), "pipe") << "descriptor " << fd;

    // The scope call can reach the manager after launch has returned, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.calls().empty(); }, test::patienceMilliseconds))
        << "no scope call reached the service manager";
    const auto call = manager.calls().front();
    // The unit is named after the id "kivo-stub", taken from the entry's file name, plus the
    // reported pid. It holds only that one pid and lands in app.slice.
    EXPECT_EQ(call.unit, "app-kivo\\x2dstub-" + std::to_string(pid) + ".scope");
    EXPECT_EQ(call.mode, "fail");
    EXPECT_EQ(call.pids, std::vector<std::uint32_t>{static_cast<std::uint32_t>(pid)});
    EXPECT_EQ(call.slice, "app.slice");
}

TEST_F(AppLaunchTest, AnEntryThatDoesNotLaunchSaysWhy) {
    GioAppLauncher launcher(log);
    // GIO reads no entry whose program is not installed.
    for (const auto& unreadable : {folder.path() / "missing.desktop", entry("gone", "/nonexistent/kivo-program")}) {
        const auto launched = launcher.launch(unreadable.string());
        ASSERT_TRUE(std::holds_alternative<std::string>(launched)) << unreadable;
        EXPECT_EQ(std::get<std::string>(launched), GioAppLauncher::unreadableEntry);
        // The log line has the form "<entry file name> did not launch: <reason>".
        EXPECT_TRUE(logged(unreadable.filename().string() + " did not launch: " + GioAppLauncher::unreadableEntry))
            << "the reason is not in the log";
    }
}

TEST_F(AppLaunchTest, WithoutAServiceManagerTheAppStillRunsAndWhyIsLoggedOnce) {
    // Nothing owns the manager's name on this bus; then one that refuses every scope.
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "a manager that refuses" : "no manager");
        // A fresh sink and log for each pass, so the count below sees only this pass's lines.
        sink = std::make_shared<MemoryLogSink>();
        log = Logger(sink, "dev.mervato.kivo", "run");
        kivo::testing::StandInServiceManager manager;
        if (refusing) {
            const auto managerError = manager.start(bus);
            ASSERT_FALSE(managerError) << *managerError;
            // Every scope call now gets a UnitExists error back.
            manager.refuse(QStringLiteral("org.freedesktop.systemd1.UnitExists"));
        }
        {
            AppScopes scopes(log, bus.address().toStdString());
            PosixProcessLauncher processes(std::nullopt, [&](std::int32_t pid, const std::string& program) {
                scopes.adopt(pid, program);
            });
            // Two starts mean two failed adoptions, yet the explanation must appear only once.
            for (int i = 0; i < 2; ++i) {
                const auto result = processes.start(script.string(), {(folder.path() / "pid").string()},
                                                    ProcessLauncher::ErrorOutput::detached, nullptr);
                ASSERT_TRUE(result);
                const std::int32_t pid = *result.pid();
                started.push_back(pid);
                // A program started for the user to keep is out of Kivo's session as well.
                EXPECT_EQ(::getsid(pid), pid);
                // Standard input is polled rather than checked at once.
                EXPECT_TRUE(QTest::qWaitFor([&] { return kindOf(pid, 0) == "null"; }, test::patienceMilliseconds));
                for (int fd : {1, 2}) EXPECT_NE(kindOf(pid, fd), "pipe") << "descriptor " << fd;
            }
            const auto told = [&] { return logged("Apps opened from Kivo stay in its own control group"); };
            ASSERT_TRUE(QTest::qWaitFor(told, test::patienceMilliseconds));
            if (refusing) {
                // Even after the first refusal, each adoption still sends its own scope call.
                EXPECT_TRUE(QTest::qWaitFor([&] { return manager.calls().size() == 2; }, test::patienceMilliseconds));
            }
        }
        std::size_t lines = 0;
        for (const auto& line : sink->lines()) {
            if (line.text.find("stay in its own control group") == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(line.level, LogLevel::debug);
        }
        // Exactly one line at debug level, in each pass.
        EXPECT_EQ(lines, 1u);
        // started keeps growing across both passes, so the second pass also checks that the first
        // pass's apps are still alive.
        for (std::int32_t pid : started) EXPECT_EQ(::kill(pid, 0), 0) << "an app ended with its scope call";
    }
}

// With someone to reap it, the app is a child of ours, still in a session of its own, and how it
// ends is told: a start that fails is known.
TEST_F(AppLaunchTest, AnAdoptedAppsEndIsTold) {
    // Used only to adopt and reap the apps that GIO starts.
    PosixProcessLauncher reaper;
    // No scope callback is given. The third argument passes each launched pid and its termination
    // handler to the reaper.
    GioAppLauncher launcher(log, {}, [&](std::int32_t pid, ProcessLauncher::TerminationHandler ended) {
        reaper.adopt(pid, std::move(ended));
    });
    struct Case {
        const char* name;
        const char* script;
        ProcessLauncher::Termination end;
    };
    // The expected ends: an exit with status 3, death by SIGSEGV sent to itself, and a normal exit
    // 0 after a short sleep.
    const Case cases[] = {
        {"fails", "#!/bin/sh\nexit 3\n", ProcessLauncher::Termination::exited(3)},
        {"crashes", "#!/bin/sh\nkill -SEGV $$\n", ProcessLauncher::Termination::signaled(SIGSEGV)},
        {"handing-off", "#!/bin/sh\nsleep 0.2\n", ProcessLauncher::Termination::exited(0)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto program = folder.write(std::string(each.name) + ".sh", each.script);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // Guards told, which the termination callback writes and the polling lambda reads.
        std::mutex mutex;
        std::optional<ProcessLauncher::Termination> told;
        const auto launched = launcher.launch(entry(each.name, program.string()).string(),
                                              [&](std::int32_t, ProcessLauncher::Termination termination) {
                                                  std::lock_guard lock(mutex);
                                                  told = termination;
                                              });
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(launched)) << std::get<std::string>(launched);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::lock_guard lock(mutex);
            return told.has_value();
        }, test::patienceMilliseconds)) << "the app's end was not told";
        // Locked again before reading told, because the callback writes it.
        std::lock_guard lock(mutex);
        EXPECT_EQ(*told, each.end);
    }
}
