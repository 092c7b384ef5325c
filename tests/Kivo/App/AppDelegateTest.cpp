/*
 * Drives the application delegate end to end over in-memory platform backends. Each test launches
 * it with command-line arguments, then steps time, queued work and hot keys by hand, and checks
 * the panel, its models, its windows and what reached the backends. launch() builds the services
 * from MemoryBackends and swaps in factories for the panel, preview, welcome and companion
 * windows, keeping raw pointers to what they make. Time moves only through scheduler.advance(),
 * and background work with its main-thread replies only through settle(), so each test decides
 * when command loading, file searches and failed file actions come back.
 */
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/LaterLaunches.h"
#include "Kivo/App/MemoryBackends.h"

#include "Kivo/Settings/AboutSettingsPage.h"

#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Panel/LauncherPosition.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/StandInGsettings.h"
#include "Platform/Memory/MemoryAppleEventHost.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryScreenLock.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemorySystemSound.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Memory/MemoryUserFolders.h"
#include "Platform/Memory/MemoryWorkspace.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "Platform/Qt/Linux/PortalHotKeyCenter.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/Panel/RecordingPanelWindow.h"
#include "tests/Kivo/Settings/RecordingCompanionHost.h"
#include "tests/KivoCore/Commands/RowTestSupport.h"
#include "tests/Support/MockShortcutsPortal.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/TempFolder.h"
#include "KivoCore/Assistant/OvixQuestions.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>

using namespace kivo;
using kivo::testing::RecordingPanelWindow;
using Kind = OpeningAction::Kind;

namespace {

// Two screens side by side: the second starts at x 1440, and each visible frame is 25 shorter than
// its full frame.
Screen laptop() { return {"A", Rect{0, 0, 1440, 900}, Rect{0, 0, 1440, 875}}; }
Screen monitor() { return {"B", Rect{1440, 0, 1920, 1080}, Rect{1440, 0, 1920, 1055}}; }

// Counts key presses that reach this object through QObject::event, to show whether an
// application-wide filter swallowed them first.
class KeyCounter final : public QObject {
public:
    int keys = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++keys;
        return QObject::event(event);
    }
};

// A welcome window that shows nothing. The welcome path still runs, and the fixture counts how
// many of these are made.
class NoWelcomeWindow final : public WelcomeWindow {
public:
    void show(const QRectF&, WelcomeGlowView&) override {}
    void orderOut() override {}
};

// A preview window that records its visibility and every item it displays. It reports no key focus
// and has no native window.
class HeldPreviewWindow final : public PreviewWindow {
public:
    bool visible = false;
    std::vector<PreviewItem> shown;

    bool isVisible() const override { return visible; }
    bool isKey() const override { return false; }
    void orderFront(const QRectF&) override { visible = true; }
    void orderOut() override { visible = false; }
    void display(const PreviewItem& item) override { shown.push_back(item); }
    void setDelegate(PreviewWindowDelegate*) override {}
    QWindow* handle() override { return nullptr; }
};

class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() {
        // Kivo has welcomed the user before, unless a test says otherwise.
        defaults.set("welcomeShown", true);
        // File searches and paths resolve against this fixed home folder.
        backends.userFolders.setHome(std::filesystem::path("/home/tester"));
        screens.setScreens({laptop(), monitor()});
        // x 2000 lies on the second screen (1440 to 3360), so a panel shown at the pointer goes
        // there.
        mouse = QPointF(2000, 500);
        // A build with a version and no update feed or analytics, unless a test says otherwise.
        bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{{"CFBundleShortVersionString", "1.4"}});
        // The index holds two apps, a file and the keep-awake action. The model only has them
        // after settle() runs the loading.
        backends.commandList = [] {
            return CommandIndex({rows::app("Safari"), rows::app("Mail"), rows::file("Quarterly Report"),
                                 rows::action("Keep Awake", ActionDefinition::keepAwake(AwakeScope::macAndDisplay))});
        };
    }

    // testHost makes the delegate stop at its input guard. finishLaunching = false leaves
    // applicationDidFinishLaunching for the test to call, to model messages that arrive during the
    // launch.
    std::unique_ptr<AppDelegate> launch(std::vector<std::string> arguments, bool testHost = false,
                                        bool finishLaunching = true) {
        AppDelegate::Services services = backends.appServices(std::move(arguments));
        services.launch.testHost = testHost;
        // The delegate owns the window it is given, so window stays valid only while that delegate
        // lives, and each launch repoints it at the newest panel window.
        services.windows.makePanelWindow = [this](PanelContent given) {
            content = std::move(given);
            auto made = std::make_unique<RecordingPanelWindow>();
            window = made.get();
            return made;
        };
        services.windows.makePreviewWindow = [this] {
            auto made = std::make_unique<HeldPreviewWindow>();
            previewWindow = made.get();
            return made;
        };
        services.windows.makeWelcomeWindow = [this] {
            ++welcomeWindows;
            return std::make_unique<NoWelcomeWindow>();
        };
        services.shell.activationPolicy = &activationPolicy;
        // The companion window is made on first use, so companionWindows counts how many settings
        // windows were ever created.
        services.windows.makeCompanionWindow = [this](CompanionView&) -> std::unique_ptr<CompanionWindowHost> {
            ++companionWindows;
            auto made = std::make_unique<kivo::testing::RecordingCompanionHost>();
            companionHost = made.get();
            return made;
        };
        // Notices go through the printNotice member, so a test can replace that member to change
        // where they go.
        services.shortcuts.printNotice = [this](const std::string& line) { printNotice(line); };
        services.shortcuts.printReady = [this](const std::string& line) { readyLines.push_back(line); };
        // The picker is copied into the services when launch() runs, so a test must set
        // chooseFolders before launching.
        services.model.search.chooseFolders = chooseFolders;
        services.shell.secretsLoaded = [this](const Logger&) { ++secretsLoaded; };
        auto delegate = std::make_unique<AppDelegate>(std::move(services));
        // A delegate made without finishing its launch has no panel yet.
        if (finishLaunching) delegate->applicationDidFinishLaunching();
        return delegate;
    }

    // Runs the background work of the launch and its replies on the main thread.
    void settle() { backends.settle(); }

    // The members below are references into backends, so anything set through them before launch()
    // reaches the services the delegate is built from.
    MemoryBackends backends;
    ManualClock& clock = backends.clock;
    ManualScheduler& scheduler = backends.scheduler;
    ManualExecutor& executor = backends.executor;
    ManualMainQueue& mainQueue = backends.mainQueue;
    MemoryIconProvider& icons = backends.icons;
    MemoryAccessibilitySettings& accessibility = backends.accessibility;
    MemoryScreens& screens = backends.screens;
    MemoryUserDefaults& defaults = backends.defaults;
    MemoryWorkspace& workspace = backends.workspace;
    RecordingProcessLauncher& launcher = backends.launcher;
    MemoryScreenLock& screenLock = backends.screenLock;
    MemorySystemSound& sound = backends.sound;
    MemoryHotKeyCenter& hotKeyCenter = backends.memoryHotKeys;
    std::int32_t& ownPid = backends.ownPid;
    int welcomeWindows = 0;
    QPointF& mouse = backends.mouse;
    std::unique_ptr<MemoryBundle>& bundle = backends.bundle;
    std::shared_ptr<ScriptedHttpClient>& http = backends.http;
    // Raw pointers into objects owned by the current delegate; they are filled in by the factories
    // in launch().
    RecordingPanelWindow* window = nullptr;
    HeldPreviewWindow* previewWindow = nullptr;
    PanelContent content;
    RecordedActivationPolicy activationPolicy;
    kivo::testing::RecordingCompanionHost* companionHost = nullptr;
    int companionWindows = 0;
    std::vector<std::string> notices;
    std::vector<std::string> readyLines;
    std::function<void(const std::string&)> printNotice = [this](const std::string& line) { notices.push_back(line); };
    // The Files scope's picker; none leaves the real dialog.
    FilesScope::FolderPicker chooseFolders;
    int secretsLoaded = 0;
};

} // namespace

TEST_F(AppDelegateTest, UnderATestHostOnlyTheInputGuardExists) {
    defaults.remove("welcomeShown");
    // Even with --show and --welcome, a test host gets only the input guard: no panel, no parsed
    // arguments and no welcome decision.
    auto delegate = launch({"kivo", "--show", "--welcome"}, true);

    EXPECT_TRUE(delegate->isGuardingTestHost());
    EXPECT_EQ(delegate->panel(), nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(delegate->launchArguments());
    EXPECT_FALSE(defaults.get("welcomeShown")) << "the launch ends before the welcome decision";

    // A key sent straight to a plain object is not counted, showing that the guard filters key
    // presses for the whole application.
    KeyCounter receiver;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &key);
    EXPECT_EQ(receiver.keys, 0);
}

TEST_F(AppDelegateTest, TheFirstLaunchChoosesTheWelcomeAndLaterLaunchesOpenNothing) {
    defaults.remove("welcomeShown");
    {
        auto first = launch({"kivo"});
        EXPECT_EQ(first->openingAction(), (OpeningAction{Kind::welcome, std::nullopt}));
        // The first launch records that the welcome was shown, so later launches skip it.
        EXPECT_EQ(defaults.boolean("welcomeShown"), true);
        EXPECT_EQ(welcomeWindows, 1) << "the overlay plays";
        EXPECT_FALSE(first->panel()->isPresented()) << "the launcher waits for the overlay's hold point";
        // Ten seconds takes the overlay past the point where it hands over to the launcher.
        scheduler.advance(Seconds(10));
        EXPECT_TRUE(first->panel()->isPresented());
    }
    // This later launch has --query but no --show, so its opening action is empty and nothing is
    // presented.
    auto later = launch({"kivo", "--query", "safari"});
    EXPECT_EQ(later->openingAction(), OpeningAction{});
    ASSERT_NE(later->panel(), nullptr);
    EXPECT_FALSE(later->panel()->isPresented());
    EXPECT_FALSE(window->visible);
}

TEST_F(AppDelegateTest, ShowOpensTheEmptyLauncherWhereItBelongsOnTheDisplayUnderThePointer) {
    auto delegate = launch({"kivo", "--show", "--query", "safari"});
    // The query is kept in the opening action; when it is typed depends on command loading, as the
    // next test shows.
    EXPECT_EQ(delegate->openingAction(), (OpeningAction{Kind::launcher, "safari"}));
    LauncherPanel* panel = delegate->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isPresented());
    EXPECT_TRUE(panel->allowsBackgroundDragging);

    // The launcher is 880 wide and 113.5 + 120 = 233.5 high. Its origin comes from
    // LauncherPosition for the second screen, where the pointer is.
    const QSizeF size(880, 113.5 + 120);
    EXPECT_EQ(window->currentFrame, QRectF(LauncherPosition::origin(monitor(), size, defaults), size));
}

TEST_F(AppDelegateTest, ClipboardWinsOverShowAndOpensTheHistoryWithoutBackgroundDragging) {
    auto delegate = launch({"kivo", "--show", "--clipboard"});
    // With both flags, the clipboard wins and the launcher query is absent.
    EXPECT_EQ(delegate->openingAction(), (OpeningAction{Kind::clipboard, std::nullopt}));
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_FALSE(delegate->panel()->allowsBackgroundDragging);
    // The clipboard history opens at a fixed height of 660.
    EXPECT_EQ(window->currentFrame.height(), 660);
}

TEST_F(AppDelegateTest, WithNoDisplayUnderThePointerThePanelOpensWhereItWas) {
    // A pointer at -5000, -5000 is on neither screen.
    mouse = QPointF(-5000, -5000);
    auto delegate = launch({"kivo", "--show"});
    EXPECT_TRUE(delegate->panel()->isPresented());
    // The frame grows upward from its origin, so keeping the upper edge at y 566 puts the new
    // origin at 566 - 233.5 = 332.5, with x unchanged.
    EXPECT_EQ(window->currentFrame.topLeft(), QPointF(0, 566 - 233.5)) << "only the height changed, below its top";
}

TEST_F(AppDelegateTest, TheLaunchQueryIsTypedOnlyOnceTheCommandsHaveLoaded) {
    auto delegate = launch({"kivo", "--show", "--query", "safari"});
    SearchModel* model = delegate->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->query(), "") << "the command list is still loading";
    // The focus token counts focus requests for the search field; 1 means the launcher asked for
    // it when it opened.
    EXPECT_EQ(model->focusToken(), 1) << "the launcher opened";

    settle();
    EXPECT_EQ(model->commands().commandCount(), 4);
    EXPECT_EQ(model->query(), "safari");
    // Of the four commands only Safari matches "safari", so exactly one row shows.
    ASSERT_EQ(delegate->models()->rows().count(), 1);
    EXPECT_EQ(delegate->models()->rows().shownRows().front().command.title(), "Safari");
}

// The real app keeps the process out of core dumps from then on.
TEST_F(AppDelegateTest, LoadingTheAssistantsKeyIsReportedAndAKeyThatWasRefusedIsNot) {
    // The configuration folder is a real temporary folder, because the key file's permission bits
    // are checked on disk.
    test::TempFolder config;
    backends.userFolders = MemoryUserFolders(std::filesystem::path("/home/tester"), {}, config.path());
    bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{
        {"CFBundleShortVersionString", "1.4"}, {"KivoBackendURL", "https://ovix.example"}});
    const auto key = config.write("Kivo/assistant-key", "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=");
    // The same key file is tried at mode 0644 and then at 0600: only the 0600 run reports loading
    // it. Both runs still type the query, so a refused key does not hold up the launch.
    for (const auto& [mode, reported] : {std::pair{0644, 0}, std::pair{0600, 1}}) {
        SCOPED_TRACE(mode);
        secretsLoaded = 0;
        ASSERT_EQ(::chmod(key.c_str(), static_cast<mode_t>(mode)), 0);
        auto delegate = launch({"kivo", "--show", "--query", "safari"});
        settle();
        ASSERT_EQ(delegate->model()->query(), "safari");
        EXPECT_EQ(secretsLoaded, reported);
    }
}

TEST_F(AppDelegateTest, WithoutShowTheCommandsLoadButNothingIsTyped) {
    auto delegate = launch({"kivo", "--query", "safari"});
    settle();
    EXPECT_EQ(delegate->model()->commands().commandCount(), 4);
    EXPECT_EQ(delegate->model()->query(), "");
    // Without --show, nothing asks for the search-field focus, so the token stays 0.
    EXPECT_EQ(delegate->model()->focusToken(), 0);
}

TEST_F(AppDelegateTest, ThePanelContentCarriesTheModelsAndSizesThePanel) {
    auto delegate = launch({"kivo", "--show"});
    // The QML layer receives the models as QObject properties, and the test matches them by
    // identity against the delegate's own models.
    EXPECT_EQ(content.properties.value("model").value<QObject*>(), delegate->model());
    EXPECT_EQ(content.properties.value("rows").value<QObject*>(), &delegate->models()->rows());
    EXPECT_NE(content.properties.value("scopeState").value<QObject*>(), nullptr);
    EXPECT_EQ(content.properties.value("viewState").value<QObject*>(), &delegate->models()->viewState());
    EXPECT_EQ(content.accessibility, &accessibility);
    ASSERT_TRUE(content.onHeightChange);
    ASSERT_TRUE(content.prepareEngine);

    // Frames grow upward from their origin, so top() + height() is the visible upper edge. A
    // content height of 300 makes the frame 420 high, 120 more, with that edge fixed.
    const double top = window->currentFrame.top() + window->currentFrame.height();
    content.onHeightChange(300, false);
    EXPECT_EQ(window->currentFrame.height(), 420);
    EXPECT_EQ(window->currentFrame.top() + window->currentFrame.height(), top) << "the top edge stays";
}

TEST_F(AppDelegateTest, ClosingTheLauncherFromItsViewHidesThePanel) {
    auto delegate = launch({"kivo", "--show"});
    settle();
    ASSERT_TRUE(delegate->panel()->isPresented());
    // onClose is the view's close action, the same one the panel's own controls call.
    delegate->models()->viewState().actions().onClose();
    EXPECT_FALSE(delegate->panel()->isPresented());
}

namespace {

// The hot keys' default combinations: Space and V with Command (Ctrl on Linux), V also with Shift.
constexpr int spaceKey = 49, vKey = 9, command = 0x100, shift = 0x200, control = 0x1000;

// A running application with only a name, a pid and the active flag. The bundle fields stay empty,
// so the front app is told apart by its pid.
RunningApplication app(std::string name, std::int32_t pid) {
    return {.bundleIdentifier = "", .localizedName = std::move(name), .processIdentifier = pid, .bundleURL = {},
            .isActive = true};
}

} // namespace

TEST_F(AppDelegateTest, BothShortcutsAreRegisteredAtLaunchAndTheLauncherOneTogglesThePanel) {
    auto delegate = launch({"kivo"});
    settle();
    // The launcher shortcut is registered as Space with the command flag, and the clipboard
    // shortcut as V with control and shift, as the memory centre encodes them.
    EXPECT_TRUE(hotKeyCenter.idFor(spaceKey, command));
    EXPECT_TRUE(hotKeyCenter.idFor(vKey, control | shift));
    LauncherPanel* panel = delegate->panel();
    ASSERT_FALSE(panel->isPresented());

    ASSERT_TRUE(hotKeyCenter.trigger(spaceKey, command));
    EXPECT_TRUE(panel->isPresented());
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);

    // A second press on the shown launcher hides it again.
    ASSERT_TRUE(hotKeyCenter.trigger(spaceKey, command));
    EXPECT_FALSE(panel->isPresented());
    // Hiding starts a fade, and the window is ordered out only after one second of scheduler time.
    scheduler.advance(Seconds(1));
    EXPECT_FALSE(window->visible) << "ordered out after the fade";
}

TEST_F(AppDelegateTest, OnWaylandTheDesktopsPortalBindsBothShortcutsAndItsActivationsOpenThePanel) {
    // The portal runs on a private D-Bus session; without a session bus the test is skipped rather
    // than failed.
    kivo::testing::PrivateSessionBus bus;
    if (const auto error = bus.start()) GTEST_SKIP() << *error;
    kivo::testing::MockShortcutsPortal portal(bus.connect("portal"));
    ASSERT_TRUE(portal.publish());
    PortalHotKeyCenter center(bus.connect("kivo"));
    center.start();
    // The portal-backed centre replaces the memory one, so the delegate registers through D-Bus.
    backends.hotKeyCenter = &center;

    auto delegate = launch({"kivo"});
    settle();
    // The portal answers asynchronously over D-Bus, so the test waits on the event loop until the
    // centre reports bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center.status().state == PortalHotKeyCenter::State::bound; }));
    ASSERT_EQ(portal.bindings.size(), 1u) << "one request, so the desktop asks the user once";
    std::map<QString, QString> triggers;
    // The preferred trigger each shortcut asked for is read back from the one bind request the
    // mock portal recorded.
    for (const PortalShortcut& shortcut : portal.bindings[0].shortcuts)
        triggers[shortcut.id] = shortcut.options.value("preferred_trigger").toString();
    EXPECT_EQ(triggers, (std::map<QString, QString>{{"launcher", "CTRL+space"}, {"clipboard", "SHIFT+LOGO+v"}}));
    EXPECT_TRUE(notices.empty()) << "both registrations were accepted";

    LauncherPanel* panel = delegate->panel();
    portal.activate("launcher");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isPresented(); }));
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);
    // With the launcher shown, the clipboard activation switches the content instead of hiding the
    // panel; a second clipboard activation hides it.
    portal.activate("clipboard");
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->content() == AppDelegate::Content::clipboard; }));
    portal.activate("clipboard");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isPresented(); }));
}

TEST_F(AppDelegateTest, OnceLaunchedOneLineSaysWhichKeysOpenKivoAndHowToQuit) {
    auto delegate = launch({"kivo"});
    // The memory layout names keys by number; the clipboard's is named as the settings name it.
    const std::string clipboardKeys = delegate->shell()->clipboardShortcuts().label();
    ASSERT_TRUE(clipboardKeys.starts_with("Super+Shift+")) << clipboardKeys;
    // The memory layout names the clipboard's keys in its own way, so the expected line is built
    // from that label instead of being fixed.
    EXPECT_EQ(readyLines, std::vector<std::string>{"Kivo is running: Ctrl+Space opens the launcher, " + clipboardKeys +
                                                   " the clipboard history; Ctrl+Q in the open panel quits, or Ctrl+C here."});
}

TEST_F(AppDelegateTest, AShortcutHeldByAnotherProgramIsReportedOnceAndKeptForTheSettings) {
    // Marking Space with the command flag as held elsewhere makes the launcher's registration
    // fail.
    hotKeyCenter.setTaken(spaceKey, command);
    auto delegate = launch({"kivo"});

    // Only the launcher's shortcut failed, so there is one notice.
    ASSERT_EQ(notices.size(), 1u) << "the clipboard shortcut works";
    EXPECT_TRUE(notices[0].starts_with("kivo: Ctrl+Space, which opens the launcher,")) << notices[0];
    // The line that says Kivo runs names what still opens the launcher.
    ASSERT_EQ(readyLines.size(), 1u);
    // With no working launcher key, the ready line points to the command-line toggle instead.
    EXPECT_TRUE(readyLines[0].starts_with("Kivo is running: kivo --toggle opens the launcher, Super+Shift+")) << readyLines[0];
    // The same controller is the one the settings window is given.
    EXPECT_EQ(delegate->shell()->shortcuts().errorMessage(),
              std::string(ShortcutController::restoreFailedMessage));
}

TEST_F(AppDelegateTest, APressDuringTheFadeOutBringsThePanelBackWithItsQuery) {
    auto delegate = launch({"kivo", "--show"});
    settle();
    delegate->model()->setQuery("saf");
    // Toggling the shown launcher starts its fade. The second toggle lands while the fade runs and
    // brings the same content back, so the typed query survives.
    delegate->toggle();
    ASSERT_FALSE(delegate->panel()->isPresented());
    delegate->toggle();
    scheduler.advance(Seconds(1));
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->model()->query(), "saf") << "the launcher content was never closed";
}

TEST_F(AppDelegateTest, TheClipboardShortcutSwitchesAShownLauncherInsteadOfHidingIt) {
    auto delegate = launch({"kivo", "--show"});
    settle();
    ASSERT_TRUE(hotKeyCenter.trigger(vKey, control | shift));
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->content(), AppDelegate::Content::clipboard);
    EXPECT_FALSE(delegate->panel()->allowsBackgroundDragging);
    EXPECT_EQ(window->currentFrame.height(), 660);

    // From the clipboard, the launcher shortcut switches back to the launcher without hiding.
    ASSERT_TRUE(hotKeyCenter.trigger(spaceKey, command));
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);

    ASSERT_TRUE(hotKeyCenter.trigger(vKey, control | shift));
    // The first press switches to the history, and the second press on the shown history hides it.
    ASSERT_TRUE(hotKeyCenter.trigger(vKey, control | shift));
    EXPECT_FALSE(delegate->panel()->isPresented()) << "a second press hides the shown history";
}

TEST_F(AppDelegateTest, TheTargetIsTheFrontAppUnlessThatIsKivoItself) {
    auto delegate = launch({"kivo"});
    settle();
    // Pid 77 is frontmost when the launcher opens, so it becomes the target of launcher actions.
    workspace.setRunningApplications({app("Editor", 77)});
    delegate->toggle();
    ASSERT_TRUE(delegate->launcherApp());
    EXPECT_EQ(delegate->launcherApp()->processIdentifier, 77);

    delegate->hide();
    scheduler.advance(Seconds(1));
    // Now the front app is Kivo itself, by its own pid, so the target keeps the earlier pid 77.
    workspace.setRunningApplications({app("Kivo", ownPid)});
    delegate->toggle();
    ASSERT_TRUE(delegate->launcherApp());
    EXPECT_EQ(delegate->launcherApp()->processIdentifier, 77) << "the last other app";
}

TEST_F(AppDelegateTest, HidingAHiddenPanelDoesNothing) {
    auto delegate = launch({"kivo"});
    settle();
    delegate->hide();
    scheduler.advance(Seconds(1));
    // No orderOut reaches a window that was never shown.
    EXPECT_EQ(window->orderOutCount, 0);
    EXPECT_FALSE(delegate->panel()->isPresented());
}

TEST_F(AppDelegateTest, LosingTheKeyboardToAnotherAppHidesThePanelUnlessAPickerHoldsIt) {
    auto delegate = launch({"kivo", "--show"});
    settle();
    LauncherPanel* panel = delegate->panel();
    // The window reports that it lost the keyboard, as when another app takes it.
    window->hasKey = false;

    // While a file picker is asking for access, losing the key window is expected and the panel
    // stays.
    panel->isRequestingFileAccess = true;
    panel->resignKeyWindow();
    scheduler.advance(Seconds(0));
    EXPECT_TRUE(panel->isPresented());

    panel->isRequestingFileAccess = false;
    // The hide check is queued; advancing by zero runs it, so a focus change that settles back in
    // the same turn does not close the panel.
    panel->resignKeyWindow();
    EXPECT_TRUE(panel->isPresented()) << "the check waits for the focus change to settle";
    scheduler.advance(Seconds(0));
    EXPECT_FALSE(panel->isPresented());
}

TEST_F(AppDelegateTest, ReturnOnTheKeepAwakeRowStartsTheKeepAwakeToolAndHidesThePanel) {
    auto delegate = launch({"kivo", "--show", "--query", "keep awake"});
    settle();
    ASSERT_GE(delegate->models()->rows().count(), 1);
    EXPECT_EQ(delegate->models()->rows().shownRows().front().command.title(), "Keep Awake");

    // Submitting runs the selected row, which is the keep-awake action matched by the query.
    delegate->models()->viewState().actions().submit();
    settle();
    const auto launches = launcher.launches();
    // Exactly one external keep-awake process is launched, and the period's end time is recorded.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NE(launches.front().executable.find("caffeinate"), std::string::npos) << launches.front().executable;
    EXPECT_TRUE(delegate->core().keepAwake().until());
    // Running an action hides the launcher.
    EXPECT_FALSE(delegate->panel()->isPresented());
}

TEST_F(AppDelegateTest, AKeepAwakePeriodStoredByTheLastRunIsTakenUpAtLaunch) {
    // An end time one hour ahead, saved by the previous run, makes the next launch start the
    // keep-awake process again without any user action.
    defaults.set(KeepAwake::untilKey, clock.wallNow() + std::chrono::hours(1));
    auto delegate = launch({"kivo"});
    EXPECT_EQ(launcher.launches().size(), 1u);
    EXPECT_TRUE(delegate->core().keepAwake().process());
}

TEST_F(AppDelegateTest, TheWindowsKeyPressesReachThePanelsSlotsUnlessAPickerIsUp) {
    auto delegate = launch({"kivo", "--show"});
    LauncherPanel* panel = delegate->panel();
    int fileReturns = 0;
    // The handler counts calls and returns true, so the router reports the key as handled.
    panel->keys().onFileReturn = [&] { return ++fileReturns > 0; };
    ASSERT_TRUE(window->keyPressed);

    const QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The focus says the search field holds four characters with nothing selected and no file rows
    // focused.
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 4,
                                      .selectionLength = 0, .inFileResults = false};
    EXPECT_TRUE(window->keyPressed(returnKey, field));
    EXPECT_EQ(fileReturns, 1);

    // While a picker is up, the window lets every key through unhandled and the slot is not
    // called.
    panel->isRequestingFileAccess = true;
    EXPECT_FALSE(window->keyPressed(returnKey, field));
    EXPECT_EQ(fileReturns, 1);

    // A modifier pressed alone is not handled and triggers no slot.
    const QKeyEvent shiftAlone(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    panel->isRequestingFileAccess = false;
    EXPECT_FALSE(window->keyPressed(shiftAlone, field));
    EXPECT_EQ(fileReturns, 1);
}

TEST_F(AppDelegateTest, ReturnOnAFileOpensItsPreviewAndHidingThePanelClosesIt) {
    auto delegate = launch({"kivo", "--show", "--query", "quarterly"});
    settle();
    // The quarterly file is the selected row, so it is what Return previews.
    ASSERT_TRUE(delegate->models()->viewState().previewFile());
    const QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 9,
                                      .selectionLength = 0, .inFileResults = false};

    // Return on a file row opens a preview instead of running the row, so the panel stays up.
    EXPECT_TRUE(window->keyPressed(returnKey, field));
    settle();
    EXPECT_TRUE(delegate->preview()->isOpen());
    EXPECT_TRUE(previewWindow->visible);
    ASSERT_FALSE(previewWindow->shown.empty());
    // The preview's first item is the file the view state named.
    EXPECT_EQ(delegate->preview()->previewItemAt(0), delegate->models()->viewState().previewFile());
    EXPECT_TRUE(delegate->panel()->isPresented()) << "the launcher stays up beside its preview";

    // Hiding the panel closes its preview too.
    delegate->hide();
    EXPECT_FALSE(delegate->preview()->isOpen());
    EXPECT_FALSE(previewWindow->visible);
}

TEST_F(AppDelegateTest, ReturnOnAnOpenPreviewClosesIt) {
    auto delegate = launch({"kivo", "--show", "--query", "quarterly"});
    settle();
    const QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 9,
                                      .selectionLength = 0, .inFileResults = false};
    ASSERT_TRUE(window->keyPressed(returnKey, field));
    settle();
    ASSERT_TRUE(delegate->preview()->isOpen());

    // With a preview open, the same Return closes it, and the router reports the key as handled.
    EXPECT_TRUE(window->keyPressed(returnKey, field));
    EXPECT_FALSE(delegate->preview()->isOpen());
    EXPECT_FALSE(previewWindow->visible);
}

// The launcher's rows are resolved against the running keep-awake period: its stop row is
// listed, and a new period says which one it replaces.
TEST_F(AppDelegateTest, AKeepAwakePeriodStartedInTheLauncherOffersItsStopRowAndReplacesDetail) {
    backends.commandList = [] {
        return CommandIndex({rows::action("Keep Awake", ActionDefinition::keepAwake(AwakeScope::macAndDisplay)),
                             rows::stopKeepingAwake()});
    };
    auto delegate = launch({"kivo", "--show", "--query", "keep awake for 2 hours"});
    settle();
    ASSERT_FALSE(delegate->models()->rows().shownRows().empty());
    // With no period running yet, the row's detail does not mention replacing one.
    EXPECT_EQ(delegate->models()->rows().shownRows().front().detail().find("replaces"), std::string::npos);
    delegate->models()->viewState().actions().submit();
    settle();
    ASSERT_TRUE(delegate->core().keepAwake().until());

    const auto titles = [&] {
        std::vector<std::string> shown;
        for (const ResultRow& row : delegate->models()->rows().shownRows()) shown.push_back(row.command.title());
        return shown;
    };
    delegate->model()->setQuery("stop keeping awake");
    settle();
    // While a period runs, the stop row matches its query and is the only row shown.
    EXPECT_EQ(titles(), std::vector<std::string>{"Stop Keeping Awake"});

    delegate->model()->setQuery("keep awake for 1 hour");
    settle();
    ASSERT_FALSE(delegate->models()->rows().shownRows().empty());
    const std::string detail = delegate->models()->rows().shownRows().front().detail();
    // The detail of a new period names the period it would replace.
    EXPECT_NE(detail.find(" · replaces until "), std::string::npos) << detail;
}

// Switching a visible panel to the other content closes the launcher's preview without handing
// the focus to the launcher, and puts it back into the search field.
TEST_F(AppDelegateTest, SwitchingTheShownContentClosesThePreviewAndRestoresTheSearchFocus) {
    auto delegate = launch({"kivo", "--show", "--query", "quarterly"});
    settle();
    const QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 9,
                                      .selectionLength = 0, .inFileResults = false};
    ASSERT_TRUE(window->keyPressed(returnKey, field));
    settle();
    ASSERT_TRUE(delegate->preview()->isOpen());
    // The spy counts requests for the search field to take the focus.
    QSignalSpy focusRequests(&delegate->models()->viewState().actions(), &LauncherActions::searchFocusRequested);
    // keyCount counts the times the window was asked to become the key window.
    const int keysBefore = window->keyCount;

    delegate->showClipboard();

    EXPECT_EQ(delegate->content(), AppDelegate::Content::clipboard);
    EXPECT_FALSE(delegate->preview()->isOpen());
    EXPECT_FALSE(previewWindow->visible);
    EXPECT_EQ(focusRequests.count(), 1);
    // Only the panel's own present() makes it key; the preview gave nothing back.
    EXPECT_EQ(window->keyCount, keysBefore + 1);

    // Switching without a preview only moves the focus.
    delegate->toggle();
    // Each content switch requests the search focus once, so the count reaches 2.
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);
    EXPECT_EQ(focusRequests.count(), 2);
}

TEST_F(AppDelegateTest, ReturnOnAnAppRowIsNoPreview) {
    auto delegate = launch({"kivo", "--show", "--query", "safari"});
    settle();
    // An app row has no preview file.
    ASSERT_FALSE(delegate->models()->viewState().previewFile());
    const QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 6,
                                      .selectionLength = 0, .inFileResults = false};
    // Return is left unhandled for the field to run the row, and no preview opens.
    EXPECT_FALSE(window->keyPressed(returnKey, field));
    EXPECT_FALSE(delegate->preview()->isOpen());
}

namespace {

// Separators are skipped, so the list holds only the entries a user can pick.
QStringList menuTitles(const QMenu& menu) {
    QStringList titles;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) titles << action->text();
    return titles;
}

// Finds a visible top-level message box by its title; the update check opens a box and does not
// wait for it to close.
QMessageBox* shownMessageBox(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == title) return box;
    return nullptr;
}

} // namespace

TEST_F(AppDelegateTest, TheUpdateCheckIsOfferedOnlyWhenTheBundleNamesAFeed) {
    auto plain = launch({"kivo"});
    // With no update feed in the bundle, there is no updater and no menu entry for it.
    EXPECT_EQ(plain->shell()->updater(), nullptr);
    ASSERT_NE(plain->shell()->statusItem(), nullptr);
    EXPECT_EQ(plain->shell()->statusItem()->action(StatusMenuItem::Role::checkForUpdates), nullptr);
    EXPECT_FALSE(menuTitles(plain->shell()->statusItem()->menu()).contains(QStringLiteral("Check for Updates…")));
    // The first delegate is destroyed before the next launch.
    plain.reset();

    bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{
        {"CFBundleShortVersionString", "1.4"}, {"KivoUpdateFeedURL", "https://updates.example/feed.json"}});
    auto delegate = launch({"kivo"});
    ASSERT_NE(delegate->shell()->updater(), nullptr);
    EXPECT_TRUE(menuTitles(delegate->shell()->statusItem()->menu()).contains(QStringLiteral("Check for Updates…")));

    // The user's check reaches the feed (unanswered here), and its failure is told in a message box.
    delegate->shell()->statusItem()->action(StatusMenuItem::Role::checkForUpdates)->trigger();
    settle();
    ASSERT_EQ(http->requests().size(), 1u);
    // The only request goes to the feed named in the bundle.
    EXPECT_EQ(http->requests()[0].url.string(), "https://updates.example/feed.json");
    QMessageBox* box = shownMessageBox(QString::fromUtf8(Updater::failedTitle.data(),
                                                         static_cast<qsizetype>(Updater::failedTitle.size())));
    ASSERT_NE(box, nullptr);
    // An open update dialog counts as an open window for activation, which makes the app regular.
    // Closing the box takes it back to an accessory app.
    EXPECT_TRUE(delegate->activation().updateIsOpen());
    EXPECT_EQ(activationPolicy.policy(), ActivationPolicy::Policy::regular) << "the dialog makes Kivo a regular app";
    box->close();
    EXPECT_FALSE(delegate->activation().updateIsOpen());
    EXPECT_EQ(activationPolicy.policy(), ActivationPolicy::Policy::accessory);
}

TEST_F(AppDelegateTest, TheMenuShowsTheLauncherWithTheShortcutInItsTitleAndNeverHidesIt) {
    auto delegate = launch({"kivo"});
    QAction* show = delegate->shell()->statusItem()->action(StatusMenuItem::Role::showLauncher);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text().toStdString(), StatusMenu::showTitle(delegate->shell()->shortcuts().label()));

    // The menu entry presents the launcher; triggered again on a shown launcher, it leaves it
    // shown.
    show->trigger();
    EXPECT_TRUE(delegate->panel()->isPresented());
    show->trigger();
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);

}

TEST_F(AppDelegateTest, SettingsAndASecondLaunchShowTheOneSettingsWindowOnTheSectionLastShown) {
    auto delegate = launch({"kivo"});
    // No settings window exists until something asks for one.
    EXPECT_EQ(companionWindows, 0) << "made on first use only";

    delegate->shell()->statusItem()->action(StatusMenuItem::Role::settings)->trigger();
    ASSERT_EQ(companionWindows, 1);
    EXPECT_TRUE(companionHost->visible);
    EXPECT_TRUE(delegate->activation().companionIsOpen());
    EXPECT_EQ(activationPolicy.policy(), ActivationPolicy::Policy::regular);
    CompanionWindow* first = &delegate->companion();
    EXPECT_EQ(first->view().selection(), CompanionSection::general);

    // Index 3 is the about section, as the selection check after the reopen shows.
    first->view().pick(3);
    first->close();
    // Closing the settings window makes the app an accessory again.
    EXPECT_EQ(activationPolicy.policy(), ActivationPolicy::Policy::accessory);
    // A reopen returns false yet shows the same settings window again, on the section picked
    // before it closed.
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
    EXPECT_EQ(&delegate->companion(), first);
    EXPECT_EQ(companionWindows, 1);
    EXPECT_TRUE(companionHost->visible);
    EXPECT_EQ(first->view().selection(), CompanionSection::about);

    // The clipboard's and the file search's routes start hiding the panel and pick their section.
    delegate->show(AppDelegate::Content::clipboard);
    // Clipboard settings hide the shown panel and select the clipboard section.
    delegate->presentClipboardSettings();
    EXPECT_FALSE(delegate->panel()->isPresented());
    EXPECT_EQ(first->view().selection(), CompanionSection::clipboard);
    // Reviewing file access moves the same window to the privacy section.
    delegate->reviewFileAccess();
    EXPECT_EQ(first->view().selection(), CompanionSection::privacy);
}

TEST_F(AppDelegateTest, TheAboutPagesUpdateCheckIsTheUpdaters) {
    bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{
        {"CFBundleShortVersionString", "1.4"}, {"KivoUpdateFeedURL", "https://updates.example/feed.json"}});
    auto delegate = launch({"kivo"});
    settle();
    delegate->showSettings();
    CompanionView& view = delegate->companion().view();
    view.pick(3);
    // The about page is found through the view's current page, and it can check only because the
    // bundle names a feed.
    auto* about = qobject_cast<AboutSettingsPage*>(view.page());
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->canCheckForUpdates());
    about->checkForUpdates();
    settle();
    // One request in total: the page's check reached the updater's client and nothing else sent a
    // request.
    EXPECT_EQ(http->requests().size(), 1u) << "the page's check is the updater's";
}

TEST_F(AppDelegateTest, OpeningThePanelSendsTheLauncherSignalOncePerOpening) {
    // Telemetry is on only when the bundle names both an app identifier and an endpoint.
    bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{
        {"KivoTelemetryAppID", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}, {"KivoTelemetryEndpoint", "https://signals.example/v1"}});
    auto delegate = launch({"kivo"});
    settle();
    const std::size_t atLaunch = http->requests().size();
    // Counts requests whose body mentions the launcher-opened signal; the launch itself may send
    // other signals.
    const auto opened = [&] {
        int count = 0;
        for (const HttpRequest& request : http->requests()) {
            const std::string body(request.body.begin(), request.body.end());
            if (body.find("Launcher.opened") != std::string::npos) ++count;
        }
        return count;
    };
    EXPECT_EQ(opened(), 0);

    delegate->show(AppDelegate::Content::launcher);
    // Switching an already shown panel to the clipboard adds no opening signal.
    delegate->show(AppDelegate::Content::clipboard);
    settle();
    EXPECT_GT(http->requests().size(), atLaunch);
    EXPECT_EQ(opened(), 1) << "switching a shown panel is not another opening";

    delegate->hide();
    scheduler.advance(Seconds(1));
    // Once hidden and faded out, the telemetry no longer counts the launcher as open, so the next
    // show sends a second signal.
    EXPECT_FALSE(delegate->telemetry()->isLauncherOpen());
    delegate->show(AppDelegate::Content::launcher);
    settle();
    EXPECT_EQ(opened(), 2);
}

TEST_F(AppDelegateTest, ALaterLaunchWithArgumentsOpensWhatTheyAskForAndOtherwiseTheSettings) {
    auto delegate = launch({"kivo"});
    settle();
    EXPECT_FALSE(delegate->panel()->isPresented());

    // A second launch's arguments are handled like a first launch's. The commands have loaded, so
    // the query is typed at once.
    delegate->applicationOpenArguments({"kivo", "--show", "--query", "safari"});
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->model()->query(), "safari") << "the commands had loaded, so the query is typed at once";
    EXPECT_EQ(companionWindows, 0);

    delegate->hide();
    // The earlier hide is still fading; the clipboard request presents the panel at the history's
    // height.
    delegate->applicationOpenArguments({"kivo", "--clipboard"});
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(window->currentFrame.height(), 660);

    // Only Qt's options, or none: a plain second launch.
    delegate->applicationOpenArguments({"kivo", "-platform", "xcb"});
    EXPECT_EQ(companionWindows, 1);
    EXPECT_TRUE(companionHost->visible);
}

// Two starts at once: the second reaches the first through its socket before the first has made
// its panel. Its `--toggle` must open the launcher once the launch is done, never the settings.
TEST_F(AppDelegateTest, ALaterLaunchDuringTheLaunchWaitsForItInsteadOfOpeningTheSettings) {
    // The delegate is built but its launch is not finished, as when a second start arrives early
    // through the socket.
    auto delegate = launch({"kivo"}, false, false);
    // The toggle is held until the launch ends instead of being treated as a reopen that opens
    // settings.
    delegate->applicationOpenArguments({"kivo", "--toggle"});
    EXPECT_EQ(companionWindows, 0);
    delegate->applicationDidFinishLaunching();
    settle();
    ASSERT_NE(delegate->panel(), nullptr);
    EXPECT_TRUE(delegate->panel()->isPresented());
    EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);
    EXPECT_EQ(companionWindows, 0);

    // A plain second start during the launch is still a reopen, once there is a window to open.
    delegate.reset();
    auto other = launch({"kivo"}, false, false);
    // The reopen is also held, and settings open only once the launch finishes.
    other->applicationShouldHandleReopen();
    EXPECT_EQ(companionWindows, 0);
    other->applicationDidFinishLaunching();
    EXPECT_EQ(companionWindows, 1);
}

TEST_F(AppDelegateTest, LaterLaunchesReachTheRunningKivoThroughItsSocket) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::filesystem::path folder(runtime.path().toStdString());
    auto delegate = launch({"kivo"});
    settle();
    // The socket folder, a fallback socket folder and the lock file all sit in the temporary
    // directory.
    const SingleInstance::Paths paths{folder, folder / "fallback", folder / "data" / "instance.lock"};
    SingleInstance running(paths);
    ASSERT_EQ(running.start(), SingleInstance::Outcome::listening);
    // Connects requests arriving at the socket to the delegate's later-launch handling.
    answerLaterLaunches(running, *delegate);
    LauncherPanel* panel = delegate->panel();

    // What a shortcut bound in the desktop's settings runs: a second launch that only asks.
    // From another thread, as from another process, while this one serves the running Kivo.
    const auto ask = [&](std::vector<std::string> arguments) {
        // The asking side runs on another thread. The main thread pumps its event loop until the
        // answer is ready, so the listening side, served on this thread, can reply.
        auto answer = std::async(std::launch::async, [&] { return SingleInstance(paths).start(arguments); });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return answer.get();
    };
    // Builds a wait condition that holds when the panel is presented with the given content.
    const auto shows = [&](AppDelegate::Content content) {
        return [&, content] { return panel->isPresented() && delegate->content() == content; };
    };

    ASSERT_EQ(ask({"--toggle"}), SingleInstance::Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor(shows(AppDelegate::Content::launcher)));
    ASSERT_EQ(ask({"--toggle"}), SingleInstance::Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isPresented(); })) << "a second toggle closes the launcher";

    ASSERT_EQ(ask({"--clipboard"}), SingleInstance::Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor(shows(AppDelegate::Content::clipboard)));
    EXPECT_EQ(window->currentFrame.height(), 660);
    ASSERT_EQ(ask({"--show"}), SingleInstance::Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor(shows(AppDelegate::Content::launcher))) << "--show switches the shown panel to the launcher";
    ASSERT_EQ(ask({"--toggle"}), SingleInstance::Outcome::askedRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isPresented(); }));

    // Anything but a launch's request is dropped unread, as before: nothing opens.
    QLocalSocket stranger;
    stranger.connectToServer(QString::fromStdString(running.socketPath().string()));
    ASSERT_TRUE(stranger.waitForConnected(2000));
    // Bytes that are not a launch request make the running instance close the connection without
    // acting on them.
    stranger.write("toggle");
    stranger.waitForBytesWritten(2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; })) << "refused";
    // Extra event processing gives any late effect of the stray bytes a chance to show before the
    // checks.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(panel->isPresented());
    EXPECT_EQ(companionWindows, 0);
}

TEST_F(AppDelegateTest, ControlQInThePanelQuitsKivo) {
    auto delegate = launch({"kivo", "--show"});
    ASSERT_TRUE(window->keyPressed);
    int quits = 0;
    // Quitting goes through the panel's key slot, replaced here so the test process keeps running.
    delegate->panel()->keys().onQuit = [&] { ++quits; };
    const PanelKeyRouter::Focus field{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 0,
                                      .selectionLength = 0, .inFileResults = false};
    // Ctrl+Q carries the control character as its text; a plain q is left to the field.
    const QKeyEvent controlQ(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    EXPECT_TRUE(window->keyPressed(controlQ, field));
    EXPECT_EQ(quits, 1);
    const QKeyEvent plainQ(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_FALSE(window->keyPressed(plainQ, field));
    EXPECT_EQ(quits, 1);
}

namespace {

using Scope = SearchModel::Scope;

// Builds a Return press with the given modifiers, carrying the carriage-return text.
QKeyEvent returnKey(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, modifiers, QStringLiteral("\r"));
}

// The search field being edited, as the window reports it.
const PanelKeyRouter::Focus inField{.routing = true, .inSearchField = true, .markedText = false, .fieldLength = 4,
                                    .selectionLength = 0, .inFileResults = false};

} // namespace

// The Files scope over a real folder: the picker holds the panel open and gives the keyboard
// back, file rows take the focus from the search field, typing gives it back, and Alt+Return
// shows the file in the file manager.
TEST_F(AppDelegateTest, ThePickerHoldsThePanelAndFileRowsTakeTheKeyboardAndAltReturnReveals) {
    test::TempFolder temp;
    temp.write("Work/Report.pdf", "x");
    // The picker's reply is held and not sent, so the test decides when the picker answers.
    std::function<void(std::optional<std::vector<Url>>)> pickerReply;
    chooseFolders = [&](const FilesScope::FolderRequest&, std::function<void(std::optional<std::vector<Url>>)> reply) {
        pickerReply = std::move(reply);
    };
    auto delegate = launch({"kivo", "--show"});
    settle();
    LauncherPanel* panel = delegate->panel();
    SearchModel* model = delegate->model();
    model->scopes().select(Scope::files);
    model->files().chooseFolders(std::nullopt);
    ASSERT_TRUE(pickerReply);
    EXPECT_TRUE(panel->isRequestingFileAccess);
    // The picker has taken the keyboard from the window.
    window->hasKey = false;
    panel->resignKeyWindow();
    scheduler.advance(Seconds(0));
    EXPECT_TRUE(panel->isPresented()) << "the picker has the keyboard and the launcher stays";

    const int keysBefore = window->keyCount;
    // Answering with the Work folder ends the access request, and the panel asks for the keyboard
    // again.
    pickerReply(std::vector<Url>{Url::fileURL((temp / "Work").string(), true)});
    settle();
    EXPECT_FALSE(panel->isRequestingFileAccess);
    EXPECT_EQ(window->keyCount, keysBefore + 1) << "the launcher took the keyboard back";
    window->hasKey = true;

    // A file search waits out its debounce, so each query needs a settle, then the debounce, then
    // another settle before rows appear.
    const auto search = [&](const std::string& query) {
        model->setQuery(query);
        settle();
        scheduler.advance(OvixQuestions::fileDebounce);
        settle();
    };
    search("report");
    ASSERT_TRUE(delegate->models()->viewState().showsFileResults());
    // File results arriving take the focus from the search field.
    EXPECT_TRUE(panel->isFocusInFileResults());
    EXPECT_TRUE(window->windowHasFocus);

    // Emptying the query takes the rows away, and the field gets the focus back.
    search("");
    EXPECT_FALSE(panel->isFocusInFileResults());
    EXPECT_TRUE(window->field);

    // Typing into the results hands the letter to the field; the rows staying leave it there.
    search("report");
    ASSERT_TRUE(panel->isFocusInFileResults());
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    // A letter typed while the rows hold the focus is left unhandled for the field, and the focus
    // moves back there.
    EXPECT_FALSE(window->keyPressed(letter, {.routing = true, .inSearchField = false}));
    EXPECT_FALSE(panel->isFocusInFileResults());
    EXPECT_TRUE(window->field);

    // Alt+Return shows the selected file in the file manager; nothing opens or previews.
    const Url file = Url::fileURL((temp / "Work/Report.pdf").string(), false);
    EXPECT_TRUE(window->keyPressed(returnKey(Qt::AltModifier), inField));
    settle();
    EXPECT_EQ(workspace.revealed(), std::vector<std::vector<Url>>{{file}});
    EXPECT_TRUE(workspace.opened().empty());
    EXPECT_FALSE(delegate->preview()->isOpen());
}

TEST_F(AppDelegateTest, AltReturnOnARowThatIsNoFileIsLeftToTheField) {
    auto delegate = launch({"kivo", "--show", "--query", "safari"});
    settle();
    // Alt+Return on an app row has nothing to reveal, so it is left to the field and the panel
    // stays.
    EXPECT_FALSE(window->keyPressed(returnKey(Qt::AltModifier), inField));
    EXPECT_TRUE(workspace.revealed().empty());
    EXPECT_TRUE(delegate->panel()->isPresented());
}

// A desktop without a file manager: the panel goes, and comes back saying why, as it does for a
// tool that failed; the log says it too.
TEST_F(AppDelegateTest, AltReturnWithoutAFileManagerBringsTheLauncherBackSayingWhy) {
    // From here the workspace answers every reveal with a failure.
    workspace.failRevealing();
    auto delegate = launch({"kivo", "--show", "--query", "quarterly"});
    settle();
    ASSERT_TRUE(delegate->models()->viewState().previewFile());

    EXPECT_TRUE(window->keyPressed(returnKey(Qt::AltModifier), inField));
    // The panel hides as soon as the row runs; the failure comes back only when its reply is
    // settled.
    EXPECT_FALSE(delegate->panel()->isPresented()) << "the row ran, and the panel went";
    settle();
    EXPECT_EQ(workspace.revealed().size(), 1u);
    EXPECT_TRUE(delegate->panel()->isPresented());
    const std::string said = "Show in File Manager failed: no file manager was found";
    EXPECT_EQ(delegate->model()->feedback().runError(), said);
    EXPECT_EQ(delegate->models()->viewState().property("footerError").toString().toStdString(), said)
        << "the footer shows it in place of the keys";
    const auto logged = backends.logSink->lines();
    // The same message is logged as an error under the app's run category.
    EXPECT_NE(std::ranges::find(logged, LogLine{LogLevel::error, "dev.mervato.kivo", "run", said}), logged.end());
}

// Files lists four reports of the work folder for "report", folders among them.
class AppDelegateFilesTest : public AppDelegateTest {
protected:
    AppDelegateFilesTest() {
        for (const char* name :
             {"Work/Report.pdf", "Work/Report draft.txt", "Work/Reports/q1.txt", "Work/Old reports/q4.txt"})
            temp.write(name, "x");
        // This picker answers at once with the Work folder, so listReports needs no manual reply.
        chooseFolders = [this](const FilesScope::FolderRequest&,
                               std::function<void(std::optional<std::vector<Url>>)> reply) {
            reply(std::vector<Url>{Url::fileURL((temp / "Work").string(), true)});
        };
    }

    // The panel shows Files with "report" typed and, of the rows of `kind`, the last selected,
    // which is not the first row; its index.
    qint64 listReports(AppDelegate& delegate, Command::Kind kind) {
        SearchModel* model = delegate.model();
        model->scopes().select(Scope::files);
        model->files().chooseFolders(std::nullopt);
        settle();
        model->setQuery("report");
        settle();
        scheduler.advance(OvixQuestions::fileDebounce);
        settle();
        const std::vector<ResultRow> rows = model->results().rows();
        const auto chosen = std::find_if(rows.rbegin(), rows.rend(),
                                         [&](const ResultRow& row) { return row.command.kind() == kind; });
        if (chosen == rows.rend()) return -1;
        const auto index = static_cast<qint64>(rows.rend() - chosen - 1);
        // Moving the selection off the first row lets the tests check that the same row is
        // restored later.
        model->results().moveSelection(index);
        settle();
        return index;
    }

    // Row identifiers are compared instead of whole rows, to check that the same results come back
    // in the same order.
    static std::vector<std::string> ids(const std::vector<ResultRow>& rows) {
        std::vector<std::string> all;
        for (const ResultRow& row : rows) all.push_back(row.id());
        return all;
    }

    test::TempFolder temp;
};

// The file manager's answer comes after the panel has gone: the launcher comes back where the
// user left it, in Files with their words, rows and chosen row, saying why. An opening of the
// user's own starts afresh.
TEST_F(AppDelegateFilesTest, AFileActionThatFailsAfterThePanelWentComesBackToTheSameRows) {
    struct Case {
        const char* name;
        Command::Kind kind;
        Qt::KeyboardModifiers modifiers;
        std::string said;  // after the row's title, for a folder
    };
    const Case cases[] = {
        {"Alt+Return on a file", Command::Kind::file, Qt::AltModifier,
         "Show in File Manager failed: no file manager was found"},
        {"Return on a folder", Command::Kind::folder, Qt::NoModifier, " did not open: no file manager was found"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto delegate = launch({"kivo", "--show"});
        settle();
        SearchModel* model = delegate->model();
        const qint64 index = listReports(*delegate, each.kind);
        // The chosen row must not be the first, or a restored selection could not be told from the
        // default one.
        ASSERT_GT(index, 0);
        const std::vector<ResultRow> rows = model->results().rows();
        ASSERT_EQ(delegate->models()->viewState().selectedKind(), each.kind);
        const Url url = rows[static_cast<std::size_t>(index)].command.target().getIf<Command::Target::File>()->url;
        // Both revealing and opening this url fail, so either kind of row reports the file
        // manager's absence.
        workspace.failRevealing();
        workspace.failOpening(url, "no file manager was found");
        // For a folder, the message is its last path component followed by the case's text; for a
        // file, it is the case's text alone.
        const std::string said =
            each.kind == Command::Kind::folder ? url.lastPathComponent() + each.said : each.said;

        EXPECT_TRUE(window->keyPressed(returnKey(each.modifiers), inField));
        EXPECT_FALSE(delegate->panel()->isPresented()) << "the row ran, and the panel went";
        // After a second of fading, the window is gone before the failure is settled.
        scheduler.advance(Seconds(1));
        EXPECT_FALSE(window->visible) << "gone before the answer came";
        settle();
        EXPECT_TRUE(delegate->panel()->isPresented());
        EXPECT_EQ(model->scope(), Scope::files);
        EXPECT_EQ(model->query(), "report");
        EXPECT_EQ(ids(model->results().rows()), ids(rows));
        // The restored selection is the same index that listReports chose.
        EXPECT_EQ(model->results().selection(), index);
        EXPECT_EQ(model->feedback().runError(), said);

        // Run again, and open the launcher before the answer: that opening starts afresh.
        ASSERT_TRUE(window->keyPressed(returnKey(each.modifiers), inField));
        scheduler.advance(Seconds(1));
        // Opening the launcher before the second failure arrives resets its scope and query to the
        // commands default.
        delegate->show(AppDelegate::Content::launcher);
        EXPECT_EQ(model->scope(), Scope::commands);
        EXPECT_EQ(model->query(), "");
        settle();
        // The late failure still sets its message but does not restore the old query over the
        // user's new opening.
        EXPECT_EQ(model->feedback().runError(), said);
        EXPECT_EQ(model->query(), "");
    }
}

// The user moved on before the answer came. The history that opened since gives way to the
// launcher as the run left it; a launcher the user opened since keeps what they typed there; one
// they opened and closed since comes back as the run left it. Each time the keys work at once.
TEST_F(AppDelegateFilesTest, AFailureAfterTheUserMovedOnKeepsWhatTheyHave) {
    enum class Meanwhile { historyShown, historyShownAndClosed, launcherReopenedAndTyped, launcherReopenedAndClosed };
    const std::pair<Meanwhile, const char*> cases[] = {
        {Meanwhile::historyShown, "the history opened"},
        {Meanwhile::historyShownAndClosed, "the history opened and closed"},
        {Meanwhile::launcherReopenedAndTyped, "the launcher opened again and typed into"},
        {Meanwhile::launcherReopenedAndClosed, "the launcher opened again and closed"},
    };
    for (const auto& [meanwhile, name] : cases) {
        SCOPED_TRACE(name);
        auto delegate = launch({"kivo", "--show"});
        settle();
        SearchModel* model = delegate->model();
        const qint64 index = listReports(*delegate, Command::Kind::folder);
        ASSERT_GT(index, 0);
        const std::vector<ResultRow> rows = model->results().rows();
        const Url url = rows[static_cast<std::size_t>(index)].command.target().getIf<Command::Target::File>()->url;
        workspace.failOpening(url, "no file manager was found");
        const std::string said = url.lastPathComponent() + " did not open: no file manager was found";

        ASSERT_TRUE(window->keyPressed(returnKey(), inField));
        // The run hides the panel; one second completes the fade before the user's action below.
        scheduler.advance(Seconds(1));
        ASSERT_FALSE(window->visible);
        switch (meanwhile) {
        case Meanwhile::historyShown: delegate->showClipboard(); break;
        case Meanwhile::historyShownAndClosed:
            delegate->showClipboard();
            delegate->hide();
            break;
        case Meanwhile::launcherReopenedAndTyped:
            delegate->show(AppDelegate::Content::launcher);
            model->setQuery("volume");
            break;
        case Meanwhile::launcherReopenedAndClosed:
            delegate->show(AppDelegate::Content::launcher);
            delegate->hide();
            break;
        }
        scheduler.advance(Seconds(1));
        // The spy is made before settle() so it counts the focus request made when the failure
        // brings the launcher back.
        QSignalSpy focusRequests(&delegate->models()->viewState().actions(), &LauncherActions::searchFocusRequested);
        settle();
        // A launcher opened afresh lists the files again.
        scheduler.advance(OvixQuestions::fileDebounce);
        settle();

        EXPECT_TRUE(delegate->panel()->isPresented());
        EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);
        EXPECT_EQ(model->feedback().runError(), said);
        // Only a launcher the user reopened and typed into keeps its own scope and query; every
        // other case gets the run's Files state back.
        if (meanwhile == Meanwhile::launcherReopenedAndTyped) {
            EXPECT_EQ(model->scope(), Scope::commands);
            EXPECT_EQ(model->query(), "volume");
        } else {
            EXPECT_EQ(model->scope(), Scope::files);
            EXPECT_EQ(model->query(), "report");
            EXPECT_EQ(ids(model->results().rows()), ids(rows));
            EXPECT_EQ(model->results().selection(), index);
        }
        EXPECT_GE(focusRequests.count(), 1) << "the search field was not given the keys";

        // The user goes on typing, as they may be when the line arrives: it stays, and so does
        // it once Escape clears the query; it goes with the launcher.
        LauncherViewState& view = delegate->models()->viewState();
        const auto footerError = [&] { return view.property("footerError").toString().toStdString(); };
        for (const char* letter : {"s", "x"}) {
            // The message stays while the query changes letter by letter.
            model->setSearchText(QString::fromStdString(model->query() + letter));
            settle();
            EXPECT_EQ(footerError(), said) << "after typing " << model->query();
        }
        LauncherActions& actions = view.actions();
        // The first Escape clears the query and keeps the message; the second hides the launcher.
        EXPECT_TRUE(actions.keyPressed(Qt::Key_Escape, Qt::NoModifier, QString(), false));
        EXPECT_EQ(model->query(), "");
        EXPECT_EQ(footerError(), said);
        EXPECT_TRUE(actions.keyPressed(Qt::Key_Escape, Qt::NoModifier, QString(), false));
        EXPECT_FALSE(delegate->panel()->isPresented());
        scheduler.advance(Seconds(1));
        settle();
        // Once the launcher has gone and faded out, the message is cleared.
        EXPECT_EQ(model->feedback().runError(), std::nullopt);
    }
}

// The launcher shortcut (its action, toggle()) pressed just as a failure brings the launcher back
// on screen was pressed to open it: the launcher stays and its field takes the keys. A press once
// the user could have seen it come back hides it, as does one on a launcher on screen already.
// Both are judged by when the window came on screen and when the key went down, however late a
// busy Kivo hears of either.
TEST_F(AppDelegateFilesTest, ALauncherShortcutPressedAsTheLauncherComesBackLeavesItShown) {
    enum class Before { hidden, hiddenOnASlowDisplay, historyShown, launcherShown };
    const std::pair<Before, const char*> cases[] = {
        {Before::hidden, "the panel hidden"},
        {Before::hiddenOnASlowDisplay, "the panel hidden, and on screen half a second after it was shown"},
        {Before::historyShown, "the history shown"},
        {Before::launcherShown, "the launcher opened again"},
    };
    // The grace is the period after the launcher comes back on screen during which a
    // launcher-shortcut press counts as a press to open it.
    const Clock::Duration grace = Clock::duration(PanelController::comebackGrace);
    for (const auto& [before, name] : cases) {
        SCOPED_TRACE(name);
        auto delegate = launch({"kivo", "--show"});
        settle();
        LauncherPanel* panel = delegate->panel();
        const qint64 index = listReports(*delegate, Command::Kind::folder);
        ASSERT_GT(index, 0);
        const Url url = delegate->model()->results().rows()[static_cast<std::size_t>(index)]
                            .command.target().getIf<Command::Target::File>()->url;
        workspace.failOpening(url, "no file manager was found");
        ASSERT_TRUE(window->keyPressed(returnKey(), inField));
        scheduler.advance(Seconds(1));
        if (before == Before::historyShown) delegate->showClipboard();
        if (before == Before::launcherShown) delegate->show(AppDelegate::Content::launcher);
        settle();
        ASSERT_TRUE(panel->isPresented());
        ASSERT_EQ(delegate->content(), AppDelegate::Content::launcher);
        const int keysAsked = window->keyCount;
        QSignalSpy focusRequests(&delegate->models()->viewState().actions(), &LauncherActions::searchFocusRequested);

        // When the launcher was already shown, its on-screen time is taken as now.
        Clock::TimePoint onScreen = clock.now();
        if (before == Before::hidden || before == Before::hiddenOnASlowDisplay) {
            // Pressed before the window told it was on screen: nobody has seen it yet, however long ago it was shown.
            scheduler.advance(Seconds(2));
            // The press is stamped with the current time, two seconds after the panel was shown,
            // yet still before the window reported itself on screen.
            delegate->toggle(clock.now());
            EXPECT_TRUE(panel->isPresented()) << "a press before the launcher was on screen hid it";
            // Told late, as a busy Kivo hears of it.
            onScreen = clock.now() + Clock::duration(before == Before::hiddenOnASlowDisplay ? Seconds(0.5) : Seconds(0));
            scheduler.advance(Seconds(1));
            // The window reports its on-screen time late, one second after the press was heard.
            window->comeOnScreen(onScreen);
        }
        // Heard of only a second later.
        scheduler.advance(Seconds(1));
        // A press stamped at four fifths of the grace is judged by its timestamp, not by when it
        // is heard, so it keeps the launcher shown.
        delegate->toggle(onScreen + grace * 4 / 5);
        if (before == Before::launcherShown) {
            EXPECT_FALSE(panel->isPresented()) << "the user's own launcher hides";
            scheduler.advance(Seconds(1));
            continue;
        }
        EXPECT_TRUE(panel->isPresented()) << "the press hid the launcher that had just come back";
        EXPECT_EQ(delegate->content(), AppDelegate::Content::launcher);
        EXPECT_GT(window->keyCount, keysAsked) << "the panel did not ask for the keys again";
        EXPECT_GE(focusRequests.count(), 1) << "the search field was not given the keys";
        EXPECT_EQ(delegate->model()->query(), "report");
        EXPECT_EQ(delegate->model()->feedback().runError(), url.lastPathComponent() + " did not open: no file manager was found");

        // Pressed as the grace ran out, heard of at once.
        delegate->toggle(onScreen + grace);
        EXPECT_FALSE(panel->isPresented()) << "a press once the user could see the launcher did not hide it";
        scheduler.advance(Seconds(1));
    }
}

TEST_F(AppDelegateTest, ReturnOnAFolderRowOpensItWithoutAPreview) {
    backends.commandList = [] {
        // The only command is a folder row whose target is a folder url.
        return CommandIndex({Command("folder./home/me/Projects", "Projects", Command::Kind::folder, "", "", "",
                                     Command::Target::file(Url::fileURL("/home/me/Projects", true)), std::nullopt)});
    };
    auto delegate = launch({"kivo", "--show", "--query", "projects"});
    settle();
    ASSERT_EQ(delegate->models()->viewState().selectedKind(), Command::Kind::folder);

    EXPECT_TRUE(window->keyPressed(returnKey(), inField));
    settle();
    EXPECT_FALSE(delegate->preview()->isOpen());
    // The folder is opened once and not revealed, with no preview.
    EXPECT_EQ(workspace.opened(), std::vector<Url>{Url::fileURL("/home/me/Projects", true)});
    EXPECT_TRUE(workspace.revealed().empty());
}

TEST_F(AppDelegateTest, ReviewAccessHidesTheLauncherAndOpensTheSettingsOnTheSearchFolders) {
    int pickers = 0;
    chooseFolders = [&](const FilesScope::FolderRequest&, std::function<void(std::optional<std::vector<Url>>)>) {
        ++pickers;
    };
    auto delegate = launch({"kivo", "--show"});
    settle();

    // The file-access banner's action hides the panel and opens settings on the privacy section,
    // without running the picker.
    delegate->models()->viewState().actions().runFeedback(FeedbackBanner::Kind::fileAccess);
    EXPECT_FALSE(delegate->panel()->isPresented());
    ASSERT_EQ(companionWindows, 1);
    EXPECT_TRUE(companionHost->visible);
    EXPECT_EQ(delegate->companion().view().selection(), CompanionSection::privacy);
    EXPECT_EQ(pickers, 0) << "reviewing is not choosing again";
}

// What the panel showed closes once a paste has taken it off screen, and only then.
TEST_F(AppDelegateTest, APasteDismissalClosesTheLauncherOnlyOnceThePanelIsGone) {
    auto delegate = launch({"kivo", "--show", "--query", "safari"});
    settle();
    std::vector<bool> answers;
    const auto answer = [&](bool dismissed) { answers.push_back(dismissed); };

    // The panel is shown again during the paste's fade, so the dismissal answers false and the
    // launcher keeps its query.
    delegate->panelController()->dismissForPaste(answer);
    delegate->show(AppDelegate::Content::launcher);
    scheduler.advance(Seconds(1));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(delegate->model()->query(), "safari");

    delegate->panelController()->dismissForPaste(answer);
    // The second dismissal answers only after its fade ends: the query is still there during the
    // fade and cleared once it answers true.
    EXPECT_EQ(delegate->model()->query(), "safari") << "the fade-out is still running";
    scheduler.advance(Seconds(1));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(delegate->model()->query(), "");

    // With the panel already hidden, the dismissal answers false at once.
    delegate->panelController()->dismissForPaste(answer);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false})) << "a hidden panel answers at once";
}

TEST_F(AppDelegateTest, PreviewingAndDraggingAFileAreReportedAsFileSearchActions) {
    bundle = std::make_unique<MemoryBundle>(DefaultsValue::Dictionary{
        {"KivoTelemetryAppID", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}, {"KivoTelemetryEndpoint", "https://signals.example/v1"}});
    auto delegate = launch({"kivo", "--show", "--query", "quarterly"});
    settle();
    // Counts action-invoked signals from the file search whose body also names the given
    // interaction.
    const auto actions = [&](std::string_view interaction) {
        int count = 0;
        for (const HttpRequest& request : http->requests()) {
            const std::string body(request.body.begin(), request.body.end());
            if (body.find("Action.invoked") != std::string::npos && body.find("fileSearch") != std::string::npos &&
                body.find(interaction) != std::string::npos)
                ++count;
        }
        return count;
    };

    ASSERT_TRUE(window->keyPressed(returnKey(), inField));
    settle();
    ASSERT_TRUE(delegate->preview()->isOpen());
    EXPECT_EQ(actions("preview"), 1);
    EXPECT_EQ(actions("drag"), 0);

    // Dropping a file from the panel is reported once as a drag.
    delegate->panel()->onFileDrop();
    settle();
    EXPECT_EQ(actions("drag"), 1);
}

TEST_F(AppDelegateTest, TheWelcomePlaysItsSoundOnlyWhenItShows) {
    defaults.remove("welcomeShown");
    launch({"kivo"});
    // The first launch shows the welcome and plays its sound once.
    EXPECT_EQ(sound.played(), std::vector<std::string>{"Hero"});

    accessibility.setReduceMotion(true);
    // With reduced motion, a forced welcome plays no sound.
    launch({"kivo", "--welcome"});
    EXPECT_EQ(sound.played().size(), 1u) << "with reduced motion nothing plays";
}

TEST_F(AppDelegateTest, WithTheDesktopsAnimationsOffTheWelcomeGivesWayToTheLauncherAtOnce) {
    for (const char* animations : {"true", "false"}) {
        SCOPED_TRACE(animations);
        // The desktop as the real app reads it, its gsettings a stand-in.
        StandInGsettings gsettings;
        gsettings.setValue("org.gnome.desktop.interface", "enable-animations", animations);
        RecordingProcessLauncher tools;
        tools.answer("gsettings", gsettings.answer());
        // The environment lookup finds nothing, so the desktop's settings come only from the
        // gsettings answers.
        SystemAccessibilitySettings desktop([](const char*) { return std::optional<std::string>(); },
                                            SystemAccessibilitySettings::Desktop{
                                                DesktopAccessibility::session(tools, "gsettings", {}), {}});
        backends.desktopAccessibility = &desktop;
        defaults.remove("welcomeShown");
        welcomeWindows = 0;
        // The played sounds are counted from before this iteration, since the list is shared
        // across iterations.
        const std::size_t sounds = sound.played().size();

        auto delegate = launch({"kivo"});
        EXPECT_EQ(delegate->openingAction(), (OpeningAction{Kind::welcome, std::nullopt}));
        // The panel is given the same desktop settings object the delegate reads.
        EXPECT_EQ(content.accessibility, &desktop) << "the panel reads the desktop too";
        if (std::string(animations) == "true") {
            EXPECT_EQ(welcomeWindows, 1) << "the overlay plays";
            EXPECT_EQ(sound.played().size(), sounds + 1);
            continue;
        }
        EXPECT_EQ(welcomeWindows, 0) << "no overlay";
        EXPECT_EQ(sound.played().size(), sounds);
        ASSERT_TRUE(delegate->panel()->isPresented()) << "the launcher opens at once";
        ASSERT_FALSE(window->animations.empty());
        // With animations off, the launcher appears at once and its last animation is a 0.06 s
        // fade.
        EXPECT_EQ(window->animations.back().duration, Seconds(0.06)) << "and fades in without its glide";
        // Points the backends back at the memory settings before this iteration's desktop object
        // goes out of scope.
        backends.desktopAccessibility = &accessibility;
    }
}

TEST_F(AppDelegateTest, TheFilesScopeTakesTheAccentOfTheFileManagersIcon) {
    const QColor orange(230, 120, 20);
    {
        auto plain = launch({"kivo", "--show"});
        settle();
        plain->model()->scopes().select(Scope::files);
        settle();
        // With no file manager known, the Files scope has no colour of its own.
        EXPECT_FALSE(plain->model()->files().filesAppColor()) << "no file manager, no colour of its own";
    }
    // A 64 by 64 icon filled with one orange colour gives the file manager a clear hue.
    QPixmap image(64, 64);
    image.fill(orange);
    icons.setFileManager("/usr/share/applications/files.desktop");
    icons.setFileIcon("/usr/share/applications/files.desktop", QIcon(image));
    auto delegate = launch({"kivo", "--show"});
    settle();
    const QColor before = delegate->models()->scopeState().accent();
    delegate->model()->scopes().select(Scope::files);
    settle();
    ASSERT_TRUE(delegate->model()->files().filesAppColor());
    const QColor accent = delegate->models()->scopeState().accent();
    EXPECT_NE(accent, before);
    // The accent's hue is within 0.05 of the icon's orange, so the accent is taken from the icon
    // and is not the default.
    EXPECT_NEAR(accent.hueF(), orange.hueF(), 0.05);
}
