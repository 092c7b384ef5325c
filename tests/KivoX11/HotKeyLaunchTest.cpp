// The launcher on a real X server: the shortcut grabbed on Qt's connection, pressed by a
// second client through XTest, and a row typed for and run from the panel that it opens.
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/Composition.h"
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/XcbHotKeyCenter.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryAppleEventHost.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryScreenLock.h"
#include "Platform/Memory/MemorySystemSound.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Memory/MemoryUserFolders.h"
#include "Platform/Memory/MemoryWorkspace.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "Platform/Qt/Linux/X11HotKeyFilter.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "Platform/Qt/QtScreens.h"
#include "tests/KivoX11/PanelFocus.h"
#include "tests/PlatformX11/X11Session.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Mac key codes of what the test types, and the Command bit, which is Ctrl here.
constexpr int spaceKey = 49, returnKey = 36, command = 0x100;
// Mac key codes for exactly the characters of "keep awake"; the space here is the same code 49 as
// spaceKey.
constexpr std::pair<char, int> letters[] = {{'k', 40}, {'e', 14}, {'p', 35}, {' ', 49}, {'a', 0}, {'w', 13}};

// Linear scan of the table above; a character missing from it gives -1, so any new text typed in a
// test needs its letters added to the table first.
int keyCodeOf(char letter) {
    for (const auto& [character, code] : letters)
        if (character == letter) return code;
    return -1;
}

class HotKeyLaunchTest : public kivo::testing::X11Session {
protected:
    // The order matters: the hot key center is built on Qt's own xcb connection and the root
    // window, so grabs sit on the connection whose events Qt's loop reads; the native filter then
    // hands those events to the center. The poster uses `other`, so presses reach the server from
    // a second client, as a real keyboard would.
    void SetUp() override {
        X11Session::SetUp();
        // X11Session may skip the test when no display is available, and nothing below should run
        // then.
        if (IsSkipped() || HasFatalFailure()) return;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "the tests run on the xcb platform";
        xcb_connection_t* connection = x11->connection();
        center = std::make_unique<XcbHotKeyCenter>(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
        filter = std::make_unique<X11HotKeyFilter>(*center);
        qApp->installNativeEventFilter(filter.get());
        poster = std::make_unique<XTestEventPoster>(other);

        // The app is composed as in production but with in-memory backends, so running a command
        // is recorded by RecordingProcessLauncher instead of starting anything real.
        AppDelegate::Services services = Composition::app(
            Backends{
                .base = {defaults, userFolders, scheduler, clock, executor, mainQueue,
                         std::make_shared<MemoryLogSink>()},
                .reach =
                    {
                        .workspace = workspace,
                        .processLauncher = launcher,
                        .screenLock = screenLock,
                        .sound = sound,
                        .appleEvents = appleEvents,
                        .ownPid = 1,
                        .translateTool = translator.translation(),
                        .desktop = {},
                    },
                .sources = {.commandList =
                                [] {
                                    using Target = Command::Target;
                                    // The command list holds a single command, Keep Awake, so
                                    // typing "keep awake" has one row to match.
                                    return CommandIndex({Command(
                                        "action.Keep Awake", "Keep Awake", Command::Kind::action, "", "", "",
                                        Target::definition(ActionDefinition::keepAwake(AwakeScope::macAndDisplay)),
                                        std::nullopt)});
                                }},
            },
            DesktopBackends{
                .desktop = {.iconProvider = icons,
                            .accessibility = accessibility,
                            .screens = screens,
                            .mouseLocation = [this] { return screens.flipped(QPointF(QCursor::pos())); }},
                .shortcuts = {*center, layout},
                .shell = {.bundle = bundle, .http = std::make_shared<ScriptedHttpClient>()},
            },
            {.arguments = {"kivo"}, .testHost = false});
        // Each panel content is put into a QuickPanelWindow, so the panel the hot key opens is a
        // window on the X server that can take the keyboard.
        services.windows.makePanelWindow = [](PanelContent content) {
            return std::make_unique<QuickPanelWindow>(std::move(content));
        };
        delegate = std::make_unique<AppDelegate>(std::move(services));
        delegate->applicationDidFinishLaunching();
        // The command index loads asynchronously; keys typed before it holds its one command would
        // query an empty list.
        ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->model()->commands().commandCount() == 1; }, test::patienceMilliseconds));
    }

    // Teardown runs in reverse of setup: the delegate goes first because it uses the center, and
    // the filter is removed before the center it forwards to is destroyed. `filter` is null when
    // SetUp returned early.
    void TearDown() override {
        delegate.reset();
        if (filter) qApp->removeNativeEventFilter(filter.get());
        poster.reset();
        center.reset();
        X11Session::TearDown();
    }

    // Starts with welcomeShown already set in the defaults.
    MemoryUserDefaults defaults{{{"welcomeShown", true}}};
    MemoryUserFolders userFolders{std::filesystem::path("/home/tester")};
    SystemClock clock;
    QtScheduler scheduler;
    QtMainQueue mainQueue;
    ThreadPoolExecutor executor;
    MemoryIconProvider icons;
    MemoryAccessibilitySettings accessibility;
    QtScreens screens;
    MemoryWorkspace workspace;
    RecordingProcessLauncher launcher;
    const ToolTranslator translator{ToolTranslator::Desktop::fromEnvironment()};
    MemoryScreenLock screenLock;
    MemorySystemSound sound;
    MemoryAppleEventHost appleEventHost;
    AppleEventSender appleEvents{appleEventHost};
    MemoryBundle bundle{{}};
    MemoryKeyboardLayout layout;
    std::unique_ptr<XcbHotKeyCenter> center;
    std::unique_ptr<X11HotKeyFilter> filter;
    std::unique_ptr<XTestEventPoster> poster;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

// grabAsOther asks the server for the same Ctrl+Space grab from the second client; the server
// refuses it while Kivo's grab stands, so false means Kivo holds the key.
TEST_F(HotKeyLaunchTest, CtrlSpaceIsGrabbedOnTheServer) {
    ASSERT_TRUE(delegate->shell()->shortcuts().hotKey());
    EXPECT_TRUE(delegate->shell()->clipboardShortcuts().hotKey());
    EXPECT_FALSE(grabAsOther(keycodeOf(0x20 /* space */), XCB_MOD_MASK_CONTROL)) << "Kivo holds Ctrl+Space";
}

TEST_F(HotKeyLaunchTest, CtrlSpaceOpensThePanelAndTypingThenReturnRunsKeepAwake) {
    // `command` is 0x100, the Command bit, which the poster sends as Ctrl, making this Ctrl+Space.
    ASSERT_TRUE(poster->postKeystroke(spaceKey, command));
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->panel()->isPresented(); }, test::patienceMilliseconds));

    // Typing starts once the server has given the panel's window the keyboard and the search
    // field holds the focus inside it; keys sent earlier would go elsewhere.
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->panel()->isVisible(); }, test::patienceMilliseconds));
    // Being presented and visible is not enough; keys sent before the search field has the
    // keyboard would go to another window.
    ASSERT_TRUE(QTest::qWaitFor(test::searchFieldHasKeyboard, test::patienceMilliseconds));
    // Each letter is sent without modifiers; the ASSERT stops the loop at the first post that
    // fails.
    for (char letter : std::string("keep awake")) ASSERT_TRUE(poster->postKeystroke(keyCodeOf(letter), 0));
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->model()->query() == "keep awake"; }, test::patienceMilliseconds))
        << "typed: " << delegate->model()->query();

    ASSERT_TRUE(poster->postKeystroke(returnKey, 0));
    // Return runs the selected row; a launch recorded by the launcher shows the run happened, and
    // the keep awake end time being set shows it was the Keep Awake action.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !launcher.launches().empty(); }, test::patienceMilliseconds));
    EXPECT_TRUE(delegate->core().keepAwake().until());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !delegate->panel()->isPresented(); }, test::patienceMilliseconds)) << "running hides the panel";
}
