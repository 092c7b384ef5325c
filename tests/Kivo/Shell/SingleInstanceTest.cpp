#include "Kivo/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <atomic>
#include <optional>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kivo {
namespace {

using Outcome = SingleInstance::Outcome;
namespace fs = std::filesystem;

// A raw client connection, or -1 when none could be made.
int connectRaw(const fs::path& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs `ask` on another thread, as a launch in another process does, while this thread serves
// the listening Kivo: a launch now waits for the running Kivo to have read its request.
template <typename Ask>
auto whileServing(Ask ask) {
    auto answer = std::async(std::launch::async, std::move(ask));
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answer.get();
}

bool closedByPeer(int fd) {
    pollfd entry{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&entry, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    fs::path runtime() const { return fs::path(folder.path().toStdString()); }
    SingleInstance::Paths paths() const {
        return {runtime(), fs::path(elsewhere.path().toStdString()) / "fallback",
                fs::path(elsewhere.path().toStdString()) / "data" / "instance.lock"};
    }

    // A raw client that sends `bytes` and, unless told otherwise, closes its end.
    std::unique_ptr<QLocalSocket> send(const SingleInstance& instance, const QByteArray& bytes, bool close = true) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(QString::fromStdString(instance.socketPath().string()));
        EXPECT_TRUE(socket->waitForConnected(2000));
        socket->write(bytes);
        socket->waitForBytesWritten(2000);
        if (close) socket->disconnectFromServer();
        return socket;
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
};

TEST_F(SingleInstanceTest, FirstLaunchListensInAnOwnerOnlyFolder) {
    SingleInstance first(paths());
    ASSERT_EQ(first.start(), Outcome::listening);
    EXPECT_EQ(first.start(), Outcome::listening);

    struct stat info{};
    ASSERT_EQ(::lstat(first.folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(first.socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, SecondLaunchAsksTheFirstToShowItself) {
    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    SingleInstance second(paths());
    second.onShowRequested = [] { ADD_FAILURE() << "the second launch listens for nobody"; };
    EXPECT_EQ(whileServing([&] { return second.start(); }), Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));

    SingleInstance third(paths());
    EXPECT_EQ(whileServing([&] { return third.start(); }), Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 2; }));
}

TEST_F(SingleInstanceTest, OnlyTheExactRequestIsHonoured) {
    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"OtherWord", "quit"},
        {"RequestWithNewline", "show\n"},
        {"RequestTwice", "showshow"},
        {"Oversized", QByteArray(64 * 1024, 's')},
        {"UpperCase", "SHOW"},
    };
    // The listener closes each of these as soon as it sees where the bytes part from the request.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        auto socket = send(first, row.bytes, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
    }
    // A sender that stops short of the request and closes asks for nothing either.
    auto partial = send(first, "sho");
    auto empty = send(first, "");
    auto good = send(first, "show");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(shown, 1);
}

TEST_F(SingleInstanceTest, RequestMayArriveInPieces) {
    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    auto socket = send(first, "sh", false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    socket->write("ow");
    socket->waitForBytesWritten(2000);
    socket->disconnectFromServer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
}

TEST_F(SingleInstanceTest, ArgumentsOfALaterLaunchReachTheRunningKivo) {
    SingleInstance first(paths());
    int shown = 0;
    std::vector<std::vector<std::string>> received;
    first.onShowRequested = [&] { ++shown; };
    first.onArgumentsReceived = [&](std::vector<std::string> arguments) { received.push_back(std::move(arguments)); };
    ASSERT_EQ(first.start(), Outcome::listening);

    SingleInstance second(paths());
    // Spaces, an empty argument and non-ASCII text arrive as they were given.
    const std::vector<std::string> arguments{"--show", "--query", "keep awake", "", "größe"};
    EXPECT_EQ(whileServing([&] { return second.start(arguments); }), Outcome::askedRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0], arguments);
    EXPECT_EQ(shown, 0);

    // Too long as a whole: refused, not cut short into something else.
    auto oversized = send(first, QByteArray("show\0--query\0", 14) + QByteArray(SingleInstance::maximumRequestBytes, 'a'),
                          false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return oversized->state() == QLocalSocket::UnconnectedState; }));
    auto good = send(first, QByteArray("show\0--show", 11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1], std::vector<std::string>{"--show"});
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received.size(), 2u);

    // The longest request a launch lets through (LaunchUsage) arrives whole.
    const std::vector<std::string> longest{"--show", "--query",
                                           std::string(SingleInstance::maximumRequestBytes - 20, 'q')};
    ASSERT_EQ(SingleInstance::requestBytes(longest), SingleInstance::maximumRequestBytes);
    SingleInstance third(paths());
    EXPECT_EQ(whileServing([&] { return third.start(longest); }), Outcome::askedRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 3; }));
    EXPECT_EQ(received[2], longest);
}

TEST_F(SingleInstanceTest, QuickAskBeforeQtReachesARunningKivoOnly) {
    // Nobody runs yet, and then only a socket file a crashed Kivo left: no answer, so the
    // launch goes on to start Kivo itself.
    EXPECT_FALSE(SingleInstance::askRunningBeforeQt(paths(), {"--toggle"}));
    SingleInstance probe(paths());
    EXPECT_FALSE(fs::exists(probe.folder())) << "asking makes no folder";
    ASSERT_EQ(::mkdir(probe.folder().c_str(), 0700), 0);
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", probe.socketPath().c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    EXPECT_FALSE(SingleInstance::askRunningBeforeQt(paths(), {"--toggle"}));

    SingleInstance first(paths());
    int shown = 0;
    std::vector<std::vector<std::string>> received;
    first.onShowRequested = [&] { ++shown; };
    first.onArgumentsReceived = [&](std::vector<std::string> arguments) { received.push_back(std::move(arguments)); };
    ASSERT_EQ(first.start(), Outcome::listening);
    EXPECT_TRUE(whileServing([&] { return SingleInstance::askRunningBeforeQt(paths(), {"--show", "--query", "keep awake", ""}); }));
    EXPECT_TRUE(whileServing([&] { return SingleInstance::askRunningBeforeQt(paths(), {}); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1 && shown == 1; }));
    EXPECT_EQ(received[0], (std::vector<std::string>{"--show", "--query", "keep awake", ""}));

    // A folder others could reach is not trusted with the request.
    ASSERT_EQ(::chmod(runtime().c_str(), 0777), 0);
    EXPECT_FALSE(SingleInstance::askRunningBeforeQt(paths(), {"--toggle"}));
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedKivoIsReplaced) {
    SingleInstance probe(paths());
    ASSERT_EQ(::mkdir(probe.folder().c_str(), 0700), 0);
    // A bound socket whose process never listens: what a crash leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = probe.socketPath().string();
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(probe.socketPath()));

    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    EXPECT_EQ(first.start(), Outcome::listening);
    SingleInstance second(paths());
    EXPECT_EQ(whileServing([&] { return second.start(); }), Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
}

TEST_F(SingleInstanceTest, EndingTheFirstLetsTheNextLaunchListen) {
    {
        SingleInstance first(paths());
        ASSERT_EQ(first.start(), Outcome::listening);
    }
    SingleInstance next(paths());
    EXPECT_EQ(next.start(), Outcome::listening);
}

TEST_F(SingleInstanceTest, FolderOthersCanReachIsNarrowedOrRefused) {
    SingleInstance probe(paths());
    ASSERT_EQ(::mkdir(probe.folder().c_str(), 0755), 0);
    SingleInstance first(paths());
    EXPECT_EQ(first.start(), Outcome::listening);
    struct stat info{};
    ASSERT_EQ(::lstat(first.folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Each way the socket's folder can be unusable: Kivo says what is wrong and how to mend it, and
// listens in the fallback folder, so later launches still reach it instead of starting another.
TEST_F(SingleInstanceTest, UnusableSocketFolderIsNamedAndTheFallbackServesLaterLaunches) {
    const struct {
        const char* name;
        std::function<void(const fs::path& kivoFolder)> spoil;
        std::string said;
    } rows[] = {
        {"RuntimeFolderOthersCanWrite", [](const fs::path& kivo) { ::chmod(kivo.parent_path().c_str(), 0777); },
         "can be written by other users (mode 0777): make it yours alone (chmod 700 "},
        {"Symlink", [&](const fs::path& kivo) { fs::create_directory_symlink(elsewhere.path().toStdString(), kivo); },
         " is a symbolic link: remove it (rm -r "},
        {"AFile", [](const fs::path& kivo) { std::fclose(std::fopen(kivo.c_str(), "w")); },
         " is not a folder: remove it (rm -r "},
        {"AnotherUsersFolder",
         [](const fs::path& kivo) {
             fs::create_directory(kivo);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(kivo.c_str(), 1, 1), 0);
             }
         },
         ", not to you: remove it as its owner or as root (sudo rm -r "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.name) == "AnotherUsersFolder" && ::geteuid() != 0) continue;  // needs chown
        QTemporaryDir runtimeFolder;
        SingleInstance::Paths where = paths();
        where.runtimeFolder = runtimeFolder.path().toStdString();
        const fs::path kivoFolder = where.runtimeFolder / SingleInstance::folderName;
        row.spoil(kivoFolder);

        SingleInstance first(where);
        int shown = 0;
        first.onShowRequested = [&] { ++shown; };
        ASSERT_EQ(first.start(), Outcome::listening);
        EXPECT_EQ(first.folder(), where.fallbackRuntimeFolder / SingleInstance::folderName);
        const std::string notice = first.notice().value_or("");
        EXPECT_NE(notice.find(row.said), std::string::npos) << notice;
        EXPECT_EQ(notice.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(notice.find("meanwhile Kivo listens in " + first.folder().string()), std::string::npos) << notice;
        // Nothing was put where others could reach it.
        EXPECT_FALSE(fs::exists(fs::path(elsewhere.path().toStdString()) / first.socketPath().filename()));

        SingleInstance second(where);
        EXPECT_EQ(whileServing([&] { return second.start(); }), Outcome::askedRunning);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
        EXPECT_TRUE(whileServing([&] { return SingleInstance::askRunningBeforeQt(where, {}); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 2; }));
        ::chmod(runtimeFolder.path().toLocal8Bit().constData(), 0700);
        std::error_code ignored;
        fs::remove(kivoFolder, ignored);
    }
}

// With no folder to listen in at all, the lock alone keeps Kivo single: a later launch says why
// it cannot reach the running one and ends, rather than starting a second Kivo.
TEST_F(SingleInstanceTest, WithoutAnyUsableFolderTheLockKeepsOneKivo) {
    SingleInstance::Paths where = paths();
    where.fallbackRuntimeFolder = where.runtimeFolder;
    ASSERT_EQ(::chmod(runtime().c_str(), 0777), 0);
    SingleInstance first(where);
    EXPECT_EQ(first.start(), Outcome::unavailable);
    EXPECT_NE(first.notice().value_or("").find("until then a later launch cannot reach the running Kivo"),
              std::string::npos);

    SingleInstance second(where);
    EXPECT_EQ(second.start({}, std::chrono::milliseconds(200)), Outcome::unanswered);
    const std::string refusal = second.refusal();
    EXPECT_NE(refusal.find("Kivo already runs (process " + std::to_string(::getpid()) + ")"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("chmod 700 " + runtime().string()), std::string::npos) << refusal;
    ::chmod(runtime().c_str(), 0700);
}

// A Kivo that begins to quit takes no request, not even one on a connection it already had: a
// launch meanwhile waits for it to end and then comes up itself.
TEST_F(SingleInstanceTest, ALaunchDuringAQuitWaitsForTheQuittingKivoAndComesUp) {
    auto quitting = std::make_unique<SingleInstance>(paths());
    quitting->onShowRequested = [] { ADD_FAILURE() << "a quitting Kivo took a request"; };
    quitting->onArgumentsReceived = [](std::vector<std::string>) { ADD_FAILURE() << "a quitting Kivo took a request"; };
    ASSERT_EQ(quitting->start(), Outcome::listening);
    auto early = send(*quitting, "show", false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    quitting->stopListening();
    early->disconnectFromServer();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(fs::exists(quitting->socketPath()));
    EXPECT_FALSE(SingleInstance::askRunningBeforeQt(paths(), {"--toggle"}));

    // Still alive and holding its lock: a launch waits, and gives up only after its wait.
    SingleInstance impatient(paths());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(impatient.start({"--toggle"}, std::chrono::milliseconds(300)), Outcome::unanswered);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(300));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    quitting.reset();

    // The quitting process ends while the next launch waits: that launch then listens.
    auto held = std::make_unique<InstanceLock>(paths().lockFile);
    ASSERT_EQ(held->tryLock(), InstanceLock::State::held);
    std::jthread ends([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.reset();
    });
    SingleInstance next(paths());
    EXPECT_EQ(next.start(), Outcome::listening);
}

// Kivos of two data folders (two HOMEs of one user) share a runtime folder, or the temporary
// fallback: each keeps its own socket, a launch reaches only the Kivo of its own data folder, and
// one that quits leaves the other reachable.
TEST_F(SingleInstanceTest, KivosOfOtherDataFoldersNeitherTakeNorRemoveEachOthersSocket) {
    SingleInstance::Paths mine = paths();
    SingleInstance::Paths theirs = paths();
    theirs.lockFile = fs::path(elsewhere.path().toStdString()) / "other-home" / "instance.lock";
    std::vector<std::string> toMine, toTheirs;
    SingleInstance first(mine);
    first.onArgumentsReceived = [&](std::vector<std::string> arguments) { toMine = std::move(arguments); };
    ASSERT_EQ(first.start(), Outcome::listening);
    auto other = std::make_unique<SingleInstance>(theirs);
    other->onArgumentsReceived = [&](std::vector<std::string> arguments) { toTheirs = std::move(arguments); };
    ASSERT_EQ(other->start(), Outcome::listening);
    EXPECT_NE(first.socketPath(), other->socketPath());

    EXPECT_TRUE(whileServing([&] { return SingleInstance::askRunningBeforeQt(mine, {"--toggle"}); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toMine.empty(); }));
    EXPECT_EQ(toMine, std::vector<std::string>{"--toggle"});
    EXPECT_TRUE(toTheirs.empty()) << "another HOME's Kivo took this launch";

    other->stopListening();
    other.reset();
    toMine.clear();
    EXPECT_TRUE(whileServing([&] { return SingleInstance::askRunningBeforeQt(mine, {"--clipboard"}); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toMine.empty(); })) << "the other's quit removed this Kivo's socket";
}

// A request that a quitting Kivo never read (the connection still waited to be accepted when it
// closed its socket) is not delivered: the launch must go on and start Kivo itself, which then
// waits for the quitting one to end, instead of ending as if the running Kivo had opened it.
TEST_F(SingleInstanceTest, ARequestTheQuittingKivoNeverReadIsNotCountedDelivered) {
    auto quitting = std::make_unique<SingleInstance>(paths());
    quitting->onArgumentsReceived = [](std::vector<std::string>) { ADD_FAILURE() << "a quitting Kivo took a request"; };
    ASSERT_EQ(quitting->start(), Outcome::listening);
    std::optional<bool> delivered;
    // This thread runs no events meanwhile, as a Kivo busy with its Ctrl+Q.
    std::jthread launch([&] { delivered = InstanceRequest::sendTo(quitting->socketPath(), {"--toggle"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    quitting->stopListening();
    launch.join();
    quitting.reset();
    ASSERT_TRUE(delivered.has_value());
    EXPECT_FALSE(*delivered);

    // One that a running Kivo reads is delivered once it has been read.
    SingleInstance running(paths());
    std::vector<std::string> received;
    running.onArgumentsReceived = [&](std::vector<std::string> arguments) { received = std::move(arguments); };
    ASSERT_EQ(running.start(), Outcome::listening);
    std::atomic<bool> done = false;
    std::jthread later([&] {
        delivered = InstanceRequest::sendTo(running.socketPath(), {"--toggle"});
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    later.join();
    EXPECT_TRUE(delivered.value_or(false));
    EXPECT_EQ(received, std::vector<std::string>{"--toggle"});
}

// A Kivo that took a launch's connection and was then held up by other work past the answer time
// still acts on the request that arrived whole meanwhile: the launch counts it delivered once the
// connection closes in order, and ends.
TEST_F(SingleInstanceTest, ARequestThatArrivedWholeWhileKivoWasBusyIsActedOn) {
    SingleInstance running(paths());
    std::vector<std::vector<std::string>> received;
    running.onArgumentsReceived = [&](std::vector<std::string> arguments) { received.push_back(std::move(arguments)); };
    ASSERT_EQ(running.start(), Outcome::listening);

    const int launch = connectRaw(running.socketPath());
    ASSERT_GE(launch, 0);
    // Kivo takes the connection...
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    const std::string request("show\0--show", 11);
    ASSERT_EQ(::send(launch, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ASSERT_EQ(::shutdown(launch, SHUT_WR), 0);
    // ...and runs no events for longer than the answer time, as when it builds a long list.
    std::this_thread::sleep_for(SingleInstance::answerTimeout + std::chrono::milliseconds(300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedByPeer(launch); }));
    ::close(launch);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, std::vector<std::vector<std::string>>{{"--show"}}) << "the launch ended as if delivered";
}

TEST_F(SingleInstanceTest, RuntimeFolderFromTheEnvironmentOrAPerUserTemporaryOne) {
    EXPECT_EQ(SingleInstance::runtimeFolder("/run/user/1000"), fs::path("/run/user/1000"));
    const fs::path fallback = SingleInstance::runtimeFolder(std::nullopt);
    EXPECT_EQ(fallback.filename(), "kivo-" + std::to_string(::geteuid()));
    EXPECT_EQ(SingleInstance::runtimeFolder("relative/path"), fallback);
    EXPECT_EQ(SingleInstance::runtimeFolder(""), fallback);
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

TEST_F(SingleInstanceTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    SingleInstance first(paths());
    ASSERT_EQ(first.start(), Outcome::listening);
    std::vector<int> clients;
    for (int i = 0; i < SingleInstance::maximumConnections + 24; ++i) clients.push_back(connectRaw(first.socketPath()));
    ASSERT_TRUE(std::none_of(clients.begin(), clients.end(), [](int fd) { return fd < 0; }));
    // Well before the answer timeout lets the held ones go, only the cap's worth stay open.
    auto closed = [&] { return std::count_if(clients.begin(), clients.end(), closedByPeer); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() >= 24; }));
    EXPECT_EQ(closed(), 24);
    for (int fd : clients) ::close(fd);
}

TEST_F(SingleInstanceTest, AListeningKivoArmsNoTimerAtRest) {
    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);
    for (const QTimer* timer : first.findChildren<QTimer*>()) EXPECT_FALSE(timer->isActive());

    // Still there for later launches.
    SingleInstance later(paths());
    EXPECT_EQ(whileServing([&] { return later.start(); }), Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
}

TEST_F(SingleInstanceTest, GuardComesBackAfterDescriptorsRanOut) {
    SingleInstance first(paths());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    const auto openNow = std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    rlimit low = original;
    low.rlim_cur = static_cast<rlim_t>(openNow + 48);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    // Clients take every descriptor left, so the listener's next accept fails.
    std::vector<int> clients;
    for (int i = 0; i < 200; ++i) {
        const int fd = connectRaw(first.socketPath());
        if (fd < 0) break;
        clients.push_back(fd);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fs::exists(first.socketPath()); }));
    for (int fd : clients) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);

    // Looked for every relistenInterval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(first.socketPath()); },
                                static_cast<int>(SingleInstance::relistenInterval.count()) + 5000));
    SingleInstance later(paths());
    EXPECT_EQ(whileServing([&] { return later.start(); }), Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
}

} // namespace
} // namespace kivo
