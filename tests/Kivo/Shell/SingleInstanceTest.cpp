#include "Kivo/Shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kivo {
namespace {

using Outcome = SingleInstance::Outcome;
namespace fs = std::filesystem;

// Runs the event loop until `done` holds or a generous deadline passes; the result says which.
template <typename Predicate> bool processUntil(Predicate done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    fs::path runtime() const { return fs::path(folder.path().toStdString()); }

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
};

TEST_F(SingleInstanceTest, FirstLaunchListensInAnOwnerOnlyFolder) {
    SingleInstance first(runtime());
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
    SingleInstance first(runtime());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    SingleInstance second(runtime());
    second.onShowRequested = [] { ADD_FAILURE() << "the second launch listens for nobody"; };
    EXPECT_EQ(second.start(), Outcome::askedRunning);
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));

    SingleInstance third(runtime());
    EXPECT_EQ(third.start(), Outcome::askedRunning);
    EXPECT_TRUE(processUntil([&] { return shown == 2; }));
}

TEST_F(SingleInstanceTest, OnlyTheExactRequestIsHonoured) {
    SingleInstance first(runtime());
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
        EXPECT_TRUE(processUntil([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
    }
    // A sender that stops short of the request and closes asks for nothing either.
    auto partial = send(first, "sho");
    auto empty = send(first, "");
    auto good = send(first, "show");
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(shown, 1);
}

TEST_F(SingleInstanceTest, RequestMayArriveInPieces) {
    SingleInstance first(runtime());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    ASSERT_EQ(first.start(), Outcome::listening);

    auto socket = send(first, "sh", false);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    socket->write("ow");
    socket->waitForBytesWritten(2000);
    socket->disconnectFromServer();
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedKivoIsReplaced) {
    SingleInstance probe(runtime());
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

    SingleInstance first(runtime());
    int shown = 0;
    first.onShowRequested = [&] { ++shown; };
    EXPECT_EQ(first.start(), Outcome::listening);
    SingleInstance second(runtime());
    EXPECT_EQ(second.start(), Outcome::askedRunning);
    EXPECT_TRUE(processUntil([&] { return shown == 1; }));
}

TEST_F(SingleInstanceTest, EndingTheFirstLetsTheNextLaunchListen) {
    {
        SingleInstance first(runtime());
        ASSERT_EQ(first.start(), Outcome::listening);
    }
    SingleInstance next(runtime());
    EXPECT_EQ(next.start(), Outcome::listening);
}

TEST_F(SingleInstanceTest, FolderOthersCanReachIsNarrowedOrRefused) {
    SingleInstance probe(runtime());
    ASSERT_EQ(::mkdir(probe.folder().c_str(), 0755), 0);
    SingleInstance first(runtime());
    EXPECT_EQ(first.start(), Outcome::listening);
    struct stat info{};
    ASSERT_EQ(::lstat(first.folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SingleInstanceTest, FolderThatIsASymlinkIsRefused) {
    QTemporaryDir elsewhere;
    SingleInstance probe(runtime());
    fs::create_directory_symlink(elsewhere.path().toStdString(), probe.folder());
    SingleInstance first(runtime());
    EXPECT_EQ(first.start(), Outcome::unavailable);
    EXPECT_FALSE(fs::exists(fs::path(elsewhere.path().toStdString()) / SingleInstance::socketName));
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
