// The real app opens a web search and a folder with stand-in apps its home makes the defaults. No
// desktop is named, as in an openbox or i3 session, so the real xdg-open runs each app in the
// foreground and ends only when it ends. An app that opened and ends later with a failure is none
// of the open's: the launcher stays hidden. One that fails at once is told, and the launcher
// comes back as it was left, taking keys at once.
#include "tests/KivoX11/RealKivo.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/StandInDefaultApp.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using kivo::testing::isolatedEnvironment;
using kivo::testing::skipWelcome;

class OpenedAppEnd : public kivo::testing::RealKivo {
protected:
    void SetUp() override {
        RealKivo::SetUp();
        if (HasFatalFailure()) return;
        const auto busError = bus.start();
        ASSERT_FALSE(busError) << *busError;
        skipWelcome(home);
        std::filesystem::create_directories(home / "Documents");
        environment = isolatedEnvironment(home, bus.address());
        for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
            environment.remove(QString::fromLatin1(name));
    }
    void TearDown() override {
        if (kivo.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(kivo.processId()), SIGTERM);
            EXPECT_TRUE(kivo.waitForFinished(patience));
        }
        RealKivo::TearDown();
    }

    void startKivo() {
        kivo.setProcessEnvironment(environment);
        kivo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kivo.start(QStringLiteral(KIVO_COMMAND), {});
        ASSERT_TRUE(kivo.waitForStarted(10'000));
        const auto pid = static_cast<pid_t>(kivo.processId());
        // Once it runs: a second start before then would be the Kivo that runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return kivo::testing::readerOf(pid).has_value(); }, patience))
            << "Kivo did not start";
    }
    // An app of the user's, "Kivo Failing Stub", whose program fails as it starts; it leaves the
    // file returned each time it runs.
    std::filesystem::path addFailingApp() {
        const auto ran = home / "failing-app.ran";
        const auto failing = home.write("failing-app.sh", "#!/bin/sh\ntouch '" + ran.string() + "'\nexit 1\n");
        std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
        home.write("XDG_DATA_HOME/applications/kivo-failing-stub.desktop",
                   "[Desktop Entry]\nType=Application\nName=Kivo Failing Stub\nExec=" + failing.string() + "\n");
        return ran;
    }
    // As a user runs it: the query typed into the launcher, then Return. Marks of the launcher's
    // frames count from then on.
    void run(const char* query) {
        command(environment, {QStringLiteral("--show"), QStringLiteral("--query"), QString::fromUtf8(query)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusLauncher(); }, patience)) << "the launcher did not open";
        watchFrameMarks(shownWindow());
        QTest::qWait(700);
        tap(XKB_KEY_Return);
        forgetFrameMarks();
    }
    // Waits for `done` as qWaitFor does. A wait that is late is looked at on the way, from a thread
    // of its own (a wait held up in the X server still gets its look): the look at the end comes
    // after whatever ends the wait. When it gives up, `why` holds both looks.
    bool waitLooking(const std::function<bool()>& done, std::string& why, int limit = kivo::test::patienceMilliseconds) {
        const auto app = static_cast<pid_t>(kivo.processId());
        std::string late;
        const std::vector<std::pair<std::string, pid_t>> others{{"the session bus", bus.pid()}};
        std::jthread looker([&late, app, &others, after = std::chrono::milliseconds(patience / 4)](std::stop_token stop) {
            std::mutex lock;
            std::condition_variable_any never;
            std::unique_lock held(lock);
            never.wait_for(held, stop, after, [] { return false; });
            if (!stop.stop_requested()) late = deskLook(app, others);
        });
        const bool met = QTest::qWaitFor(done, limit);
        looker.request_stop();
        looker.join();
        if (met && !late.empty()) std::fprintf(stderr, "a wait that came late; looked at on the way:\n%s", late.c_str());
        if (!met)
            why = "late: " + late + "given up: " + deskLook(app, others) + describeWindows() + "\n" + threadsOf(app);
        return met;
    }
    // Waits for the launcher a failure brings back, once the program that failed has ended: a busy
    // machine can hold a program back for a minute before it gets as far as failing, most of all
    // one in a session of its own, and nobody can tell a failure before it happens. Notes whether
    // the launcher was off screen meanwhile: one that comes back during its fade-out never was.
    bool cameBack(std::string& why) {
        const auto app = static_cast<pid_t>(kivo.processId());
        cameBackFromHidden = false;
        const auto noteUnmapped = [this] { cameBackFromHidden = cameBackFromHidden || !anyWindowMapped(); };
        if (!waitLooking([&] { noteUnmapped(); return startedProgramsEnded(app); }, why, 3 * patience)) {
            why = "the program that fails did not end: " + why;
            return false;
        }
        return waitLooking([&] { noteUnmapped(); return shownWindow() != XCB_WINDOW_NONE; }, why);
    }
    // The launcher is back with a query: the first Escape clears it and the panel stays, the
    // second hides the panel.
    void escapeClearsThenHides() {
        ASSERT_TRUE(focusLauncher());
        tap(XKB_KEY_Escape);
        EXPECT_FALSE(QTest::qWaitFor([&] { return shownWindow() == XCB_WINDOW_NONE; }, 500))
            << "the first Escape hid the launcher: it had no query, or the panel was not the launcher";
        tap(XKB_KEY_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownWindow() == XCB_WINDOW_NONE; }, patience))
            << "Escape did not hide the launcher: " << describeWindows();
    }
    const int patience = kivo::test::patienceMilliseconds;
    kivo::testing::PrivateSessionBus bus;
    kivo::test::TempFolder home;
    const kivo::test::StandInDefaultApp standIn{home, home / "XDG_DATA_HOME", home / "XDG_CONFIG_HOME"};
    QProcessEnvironment environment;
    QProcess kivo;
    bool cameBackFromHidden = false;
};

} // namespace

TEST_F(OpenedAppEnd, AnAppThatOpenedAndEndsLaterStaysUntoldOneThatFailsAtOnceBringsTheLauncherBack) {
    const auto failingRan = addFailingApp();
    startKivo();

    struct Row {
        const char* name;
        const char* query;
        std::string item;
        std::string type;
        int seconds;
        bool told;
    };
    const std::string search = "https://www.google.com/search?q=weather";
    const std::string folder = (home / "Documents").string();
    const Row rows[] = {
        {"a web search in a browser that ends later", "!g weather", search, "x-scheme-handler/https", 4, false},
        {"a web search in a browser that fails at once", "!g weather", search, "x-scheme-handler/https", 0, true},
        {"a folder in a file manager that ends later", "Open Documents", folder, "inode/directory", 4, false},
        {"a folder in a file manager that fails at once", "Open Documents", folder, "inode/directory", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standIn.makeDefault(row.type, row.seconds);
        run(row.query);
        std::string why;
        ASSERT_TRUE(waitLooking([&] { return standIn.hasRun(); }, why)) << "nothing opened: " << why;
        EXPECT_EQ(standIn.givenItem(), row.item);

        if (row.told) {
            EXPECT_TRUE(cameBack(why)) << "the launcher did not come back to say it failed: " << why;
            escapeClearsThenHides();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindow() == XCB_WINDOW_NONE; }, patience))
            << "Return left the launcher open";
        ASSERT_TRUE(waitLooking([&] { return standIn.hasEnded(); }, why)) << "the app did not end: " << why;
        // xdg-open ends with the app, saying 4; the launcher must not come back for it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            ASSERT_EQ(shownWindow(), XCB_WINDOW_NONE) << "the launcher came back when the app ended";
            QTest::qWait(50);
        }
    }

    SCOPED_TRACE("an app that fails as it starts");
    run("Kivo Failing Stub");
    std::string why;
    ASSERT_TRUE(waitLooking([&] { return std::filesystem::exists(failingRan); }, why)) << "nothing ran: " << why;
    EXPECT_TRUE(cameBack(why)) << "the launcher did not come back to say the app failed: " << why;
    escapeClearsThenHides();
}

// The launcher shortcut pressed just after a failure brought the launcher back was pressed to open
// it, however late a busy Kivo gets round to the press; one pressed a second after hides it.
TEST_F(OpenedAppEnd, TheLauncherShortcutPressedAsTheLauncherComesBackIsJudgedByWhenItWentDown) {
    const auto failingRan = addFailingApp();
    startKivo();
    const auto app = static_cast<pid_t>(kivo.processId());

    using std::chrono::milliseconds;
    const struct {
        const char* name;
        milliseconds heldAfter;
        milliseconds pressedAfter;
        bool stays;
    } cases[] = {
        {"pressed 0.2 s after the launcher came on screen", milliseconds(100), milliseconds(200), true},
        // Held once it has surely faded in.
        {"pressed a second after", milliseconds(600), milliseconds(1'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(failingRan);
        run("Kivo Failing Stub");
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(failingRan); }, patience)) << "nothing ran";
        std::string why;
        ASSERT_TRUE(cameBack(why)) << "the launcher did not come back to say the app failed: " << why;
        // Back from hidden, it counts as on screen once its first whole frame got there, by Kivo's
        // own mark: on a busy machine the fade-in can take longer than the times below.
        if (cameBackFromHidden) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return frameMarked(); }, patience)) << "the launcher never marked a frame";
        }
        const auto onScreen = std::chrono::steady_clock::now();
        // Kivo is held up, as on a machine busy with other work, and hears of the press only a
        // second after it went down.
        std::this_thread::sleep_until(onScreen + c.heldAfter);
        ASSERT_EQ(::kill(app, SIGSTOP), 0);
        std::this_thread::sleep_until(onScreen + c.pressedAfter);
        tap(XKB_KEY_space, XKB_KEY_Control_L);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(::kill(app, SIGCONT), 0);
        QTest::qWait(800);
        if (!c.stays) {
            EXPECT_EQ(shownWindow(), XCB_WINDOW_NONE) << "a press a second after it came back kept the launcher";
            continue;
        }
        ASSERT_NE(shownWindow(), XCB_WINDOW_NONE) << "the press hid the launcher that had just come back";
        // It came back as it was left, with the query.
        escapeClearsThenHides();
    }
}
