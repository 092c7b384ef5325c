#include "Kivo/Shell/InstanceRequest.h"
#include "Kivo/Shell/SingleInstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kivo {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

class KivoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        runtime = fs::path(folder.path().toStdString()) / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory(temporary());
        // A copy with no app program beside it fails loudly wherever it would start the app.
        alone = fs::path(folder.path().toStdString()) / "alone" / "kivo";
        fs::create_directories(alone.parent_path());
        fs::copy_file(KIVO_COMMAND, alone);
        first.onShowRequested = [this] { received.push_back({"(shown)"}); };
        first.onArgumentsReceived = [this](std::vector<std::string> arguments) { received.push_back(std::move(arguments)); };
    }

    // `stall`: how long the running Kivo below runs no events once the command started, as one
    // stopped with SIGSTOP or whose main thread is busy.
    CommandRun run(const fs::path& program, const QStringList& arguments, bool testHost = false,
                   std::chrono::milliseconds stall = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary().string()));
        // The running Kivo below holds the lock of this data folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path() + QStringLiteral("/data"));
        environment.remove(QStringLiteral("KIVO_TEST_HOST"));
        if (testHost) environment.insert(QStringLiteral("KIVO_TEST_HOST"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(program.string()), arguments);
        if (stall.count() > 0) {
            EXPECT_TRUE(process.waitForStarted());
            std::this_thread::sleep_for(stall);
        }
        // The running Kivo's socket is served by this thread, so its events run while the command works.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    fs::path temporary() const { return fs::path(folder.path().toStdString()) / "tmp"; }

    QTemporaryDir folder;
    fs::path runtime;
    fs::path alone;
    SingleInstance first{{fs::path(folder.path().toStdString()) / "runtime",
                          InstanceRequest::runtimeFolder(std::nullopt, temporary().string()),
                          fs::path(folder.path().toStdString()) / "data" / "Kivo" / "instance.lock"}};
    std::vector<std::vector<std::string>> received;
};

TEST_F(KivoCommandTest, LaterLaunchReachesTheRunningKivoWithoutStartingTheApp) {
    ASSERT_EQ(first.start(), SingleInstance::Outcome::listening);
    const std::vector<std::pair<QStringList, std::vector<std::string>>> cases{
        {{"--toggle"}, {"--toggle"}},
        {{"--show", "--query", "-keep awake"}, {"--show", "--query", "-keep awake"}},
        {{"--clipboard"}, {"--clipboard"}},
        {{}, {"(shown)"}},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        received.clear();
        const CommandRun result = run(alone, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }));
        EXPECT_EQ(received, std::vector<std::vector<std::string>>{expected});
    }
}

// A Kivo that reads its requests late (stopped, or its main thread busy for longer than a launch
// waits to hand a request over) still obeys each launch once: the launch neither gives up on a
// request it handed over nor sends it a second time through the app program.
TEST_F(KivoCommandTest, ARequestIsObeyedOnceHoweverLateTheRunningKivoReadsIt) {
    ASSERT_EQ(first.start(), SingleInstance::Outcome::listening);
    // In place of the app program, one that asks the running Kivo again, as the app does first.
    fs::copy_file(KIVO_COMMAND, alone.parent_path() / "kivo-app");
    const CommandRun result = run(alone, {"--toggle"}, false, InstanceRequest::answerTimeout + std::chrono::milliseconds(1500));
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("busy"), std::string::npos) << result.errors;
    QTest::qWait(200);
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"--toggle"}});
}

TEST_F(KivoCommandTest, AnyOtherLaunchBecomesTheAppProgram) {
    // Nobody runs: the app starts with the command's own arguments and program name.
    const CommandRun help = run(KIVO_COMMAND, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_EQ(help.output.rfind(std::string("Usage: ") + KIVO_COMMAND + " ", 0), 0u) << help.output;

    // Arguments a running Kivo would refuse, and a test host, are the app's to answer, never sent.
    ASSERT_EQ(first.start(), SingleInstance::Outcome::listening);
    const CommandRun misuse = run(KIVO_COMMAND, {"--toggle", "--bogus"});
    EXPECT_EQ(misuse.exitCode, 2);
    EXPECT_NE(misuse.errors.find("unknown argument '--bogus'"), std::string::npos) << misuse.errors;
    const std::string longQuery(InstanceRequest::maximumRequestBytes, 'q');
    EXPECT_EQ(run(KIVO_COMMAND, {"--show", "--query", QString::fromStdString(longQuery)}).exitCode, 2);
    const CommandRun testHost = run(alone, {"--toggle"}, true);
    EXPECT_EQ(testHost.exitCode, 127);
    EXPECT_NE(testHost.errors.find("cannot start"), std::string::npos) << testHost.errors;
    QTest::qWait(50);
    EXPECT_TRUE(received.empty());
}

// A runtime folder others can write to: the running Kivo listens in the fallback folder, and each
// later launch reaches it there and says, in one line, what to mend.
TEST_F(KivoCommandTest, UnusableRuntimeFolderIsNamedAndLaterLaunchesStillReachTheRunningKivo) {
    fs::permissions(runtime, fs::perms::all, fs::perm_options::replace);
    ASSERT_EQ(first.start(), SingleInstance::Outcome::listening);
    for (int toggle = 1; toggle <= 2; ++toggle) {
        const CommandRun result = run(alone, {"--toggle"});
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors, "kivo: " + runtime.string() + " can be written by other users (mode 0777): make it yours "
                                 "alone (chmod 700 " + runtime.string() + "); meanwhile Kivo listens in " +
                                 first.folder().string() + "\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == static_cast<std::size_t>(toggle); }));
        EXPECT_EQ(received.back(), std::vector<std::string>{"--toggle"});
    }
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
}

TEST(InstanceRequestTest, RuntimeFolderIsTheSameForEverySpellingOfTheTemporaryFolder) {
    const std::string own = "kivo-" + std::to_string(::geteuid());
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>, fs::path>> cases{
        {"/run/user/7", "/elsewhere", "/run/user/7"},
        {"relative/runtime", std::nullopt, fs::path("/tmp") / own},
        {std::nullopt, "", fs::path("/tmp") / own},
        {std::nullopt, "/var//tmp/", fs::path("/var/tmp") / own},
        {"", "/var/tmp", fs::path("/var/tmp") / own},
    };
    for (const auto& [xdg, tmp, expected] : cases) {
        SCOPED_TRACE(xdg.value_or("(unset)") + " " + tmp.value_or("(unset)"));
        EXPECT_EQ(InstanceRequest::runtimeFolder(xdg, tmp), expected);
    }
}

} // namespace
} // namespace kivo
