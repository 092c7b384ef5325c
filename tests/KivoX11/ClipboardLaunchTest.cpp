// The clipboard history through the whole app on a real X server: another program copies a
// text, the launcher opened with Ctrl+Space offers it as its clipboard row for a word of it, and
// Return pastes it into the program that was in front; a program that holds the clipboard and
// never answers leaves the app responsive.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/LinuxBackends.h"
#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Search/SearchModel.h"
#include "Platform/KeyCodes.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "tests/KivoX11/ClipboardPeer.h"
#include "tests/KivoX11/PanelFocus.h"
#include "tests/PlatformX11/X11Session.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/ScopedEnvironment.h"
#include "tests/Support/TempFolder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo;

namespace {

using Peer = test::ClipboardPeer;

class ClipboardLaunchTest : public kivo::testing::X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A session bus of the test's own: without one, the tray check and the accessibility
        // bus both try to start one at once and can wait on each other for good.
        const auto busError = bus.start();
        ASSERT_FALSE(busError) << *busError;
        environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData());
        // The history, the settings and whatever else the app keeps go to this test's folder.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const auto folder = temp.path() / name;
            std::filesystem::create_directories(folder);
            environment.set(name, folder.c_str());
        }
        backends = std::make_unique<LinuxBackends>(LinuxBackends::Options{
            .defaultsFile = temp.path() / "defaults.plist",
            .logSink = std::make_shared<MemoryLogSink>(),
            .processLauncher = &launcher,
            .inert = true,
            .caFile = std::nullopt,
            .clipboardReader = QStringLiteral(KIVO_CLIPBOARD_READER),
        });
        backends->defaults->set("welcomeShown", true);
        backends->defaults->set("clipboard.enabled", true);
        // The launcher opens on the Mac scope: the menus scope would ask for the accessibility
        // permission in place of any row.
        backends->defaults->set("openingScope", "mac");
        backends->attachDesktop(*qGuiApp);
        backends->openClipboardHistory();
        ASSERT_TRUE(backends->clipboard) << "the history needs the X display";
        delegate = std::make_unique<AppDelegate>(backends->appServices({"kivo"}, false));
        delegate->applicationDidFinishLaunching();
        poster = std::make_unique<XTestEventPoster>(other);
        // Only copies made after the history opened are new to it.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return backends->clipboard->model().recording().isReady() && backends->clipboardBoard->hasContent(); },
            test::patienceMilliseconds))
            << backends->clipboard->model().status().value_or("the history did not open");
    }

    void TearDown() override {
        delegate.reset();
        if (backends) backends->stopClipboardHistory();
        backends.reset();
        poster.reset();
        X11Session::TearDown();
    }

    // The clipboard row the launcher would offer for `query`, straight from the history.
    std::optional<std::string> historyMatch(const std::string& query) {
        std::optional<std::string> text;
        bool answered = false;
        backends->clipboard->model().uses().launcherMatch(query, [&](std::optional<ClipboardEntry> entry) {
            answered = true;
            if (entry) text = entry->text;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, test::patienceMilliseconds)) << "the history never answered";
        return text;
    }

    void type(const std::string& text) {
        for (char letter : text) {
            const auto code = keycodes::macKeyCode(static_cast<unsigned char>(letter));
            ASSERT_TRUE(code) << letter;
            ASSERT_TRUE(poster->postKeystroke(*code, 0));
        }
    }

    test::TempFolder temp;
    test::ScopedEnvironment environment;
    kivo::testing::PrivateSessionBus bus;
    RecordingProcessLauncher launcher;
    std::unique_ptr<LinuxBackends> backends;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<XTestEventPoster> poster;
};

// Kivo is launched just after the user copied: the copy is on the clipboard before the reader
// has started.
class ClipboardEarlyCopyTest : public ClipboardLaunchTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        early = std::make_unique<Peer>(QStringList{"own-text", copied});
        ASSERT_TRUE(early->line("ready"));
        ClipboardLaunchTest::SetUp();
    }

    const QString copied = QStringLiteral("copied while kivo started");
    std::unique_ptr<Peer> early;
};

} // namespace

TEST_F(ClipboardEarlyCopyTest, ACopyMadeBeforeTheReaderStartedIsRecorded) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return historyMatch("started").has_value(); }, test::patienceMilliseconds))
        << "the copy made during the launch never reached the history; status: "
        << backends->clipboard->model().status().value_or("none");
    EXPECT_EQ(historyMatch("started"), copied.toStdString());
    EXPECT_EQ(backends->clipboard->model().usage().totalCount(), 1);
}

TEST_F(ClipboardLaunchTest, ACopiedTextIsOfferedInTheLauncherAndReturnPastesItIntoTheFrontApp) {
    const QString copied = QStringLiteral("harbour meeting agenda");
    {
        Peer owner({"own-text", copied});
        ASSERT_TRUE(owner.line("ready"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return historyMatch("harbour").has_value(); }, test::patienceMilliseconds))
            << "the copy never reached the history";
    }
    EXPECT_EQ(historyMatch("harbour"), copied.toStdString());

    // The program to paste into is in front, its field focused, and the pointer rests on it, so
    // that the keyboard comes back to it once the panel has gone (Xvfb has no window manager).
    Peer field({"field"});
    const std::optional<QString> focused = field.line("focused");
    ASSERT_TRUE(focused) << field.output().toStdString();
    const auto window = static_cast<xcb_window_t>(focused->section(' ', 1).toULong());
    ASSERT_NE(window, 0u);
    backends->recorded->workspace.setRunningApplications(
        {RunningApplication{"kivo-clipboard-peer", "kivo-clipboard-peer", field.pid(), std::nullopt, true}});
    xcb_warp_pointer(other, XCB_NONE, window, 0, 0, 0, 0, 20, 20);
    sync();

    ASSERT_TRUE(poster->postKeystroke(keycodes::spaceKey, keycodes::cmdKey));
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->panel()->isVisible(); }, test::patienceMilliseconds));
    ASSERT_TRUE(QTest::qWaitFor(test::searchFieldHasKeyboard, test::patienceMilliseconds));
    type("harbour");
    SearchModel& model = *delegate->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.query() == "harbour" && model.results().clipboardRow(); }, test::patienceMilliseconds))
        << "typed: " << model.query() << ", scope: " << rawValue(model.scope());
    EXPECT_EQ(model.results().clipboardRow()->command.title(), copied.toStdString());
    EXPECT_EQ(model.results().selection(), 0) << "the clipboard row leads the list";

    ASSERT_TRUE(poster->postKeystroke(keycodes::returnKey, 0));
    EXPECT_TRUE(field.line("text:" + copied)) << field.output().toStdString();
    EXPECT_FALSE(delegate->panel()->isVisible()) << "the panel went away for the paste";
    EXPECT_EQ(model.feedback().clipboardActionError(), std::nullopt);
}

TEST_F(ClipboardLaunchTest, AClipboardOwnerThatNeverAnswersNeverStallsTheApp) {
    ASSERT_TRUE(poster->postKeystroke(keycodes::spaceKey, keycodes::cmdKey));
    ASSERT_TRUE(QTest::qWaitFor(test::searchFieldHasKeyboard, 5000));

    // Started first: starting a process can hold up the test's own thread on a busy machine.
    Peer hung({"own-hung", "1000"});
    // The longest the main thread went without running its event loop.
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.restart());
    });
    sinceBeat.start();
    heartbeat.start(20);

    ASSERT_TRUE(hung.line("ready"));
    QTest::qWait(1000);  // the change notice arrives meanwhile

    SearchModel& model = *delegate->model();
    type("abc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.query() == "abc"; }, 2000)) << "typed: " << model.query();
    // Ctrl+V in the search field pastes without asking the owner.
    ASSERT_TRUE(poster->postKeystroke(keycodes::vKey, keycodes::cmdKey));
    type("d");
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.query().ends_with("d"); }, 2000)) << "typed: " << model.query();

    ASSERT_TRUE(poster->postKeystroke(keycodes::spaceKey, keycodes::cmdKey));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !delegate->panel()->isVisible(); }, 2000)) << "the hot key hides";
    ASSERT_TRUE(poster->postKeystroke(keycodes::spaceKey, keycodes::cmdKey));
    EXPECT_TRUE(QTest::qWaitFor([this] { return delegate->panel()->isVisible(); }, 2000)) << "and shows again";

    heartbeat.stop();
    // Qt waits 5 s for an owner that never answers; a busy machine alone stays well below that.
    EXPECT_LT(longestGap, 4000) << "the main thread stalled for " << longestGap << " ms";
    RecordProperty("longestGapMs", static_cast<int>(longestGap));
}
