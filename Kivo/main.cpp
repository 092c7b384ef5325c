// Kivo's entry point: the Qt application with the Linux backends, and the delegate that runs
// the launch once the event loop is up.
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Runner/QtScreenGrab.h"
#include "Kivo/Runner/SettingsPages.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "Kivo/Clipboard/ClipboardHistory.h"
#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "Kivo/Clipboard/X11Pasteboard.h"
#include "Kivo/Shell/AppDelegate.h"
#include "Kivo/Shell/LaunchUsage.h"
#include "Kivo/Shell/SingleInstance.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "Platform/Linux/CurlHttpClient.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/XdgDirectories.h"
#include "Platform/Linux/LoginctlScreenLock.h"
#include "Platform/Linux/NoScriptableAppsTransport.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Linux/SyslogSink.h"
#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/TerminalBell.h"
#include "Platform/Linux/XdgDesktopApplications.h"
#include "Platform/Linux/X11ActiveProcess.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Linux/XcbHotKeyCenter.h"
#include "Platform/Linux/XdgUserFolders.h"
#include "Platform/Linux/XdgWorkspace.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Memory/MemoryHotKeyCenter.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"
#include "Platform/Qt/QtScreens.h"
#include "Platform/Qt/X11HotKeyFilter.h"
#include "Platform/Qt/XdgIconProvider.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace kivo;

    // Taken before Qt removes its own options, so the launch sees the whole vector.
    std::vector<std::string> arguments(argv, argv + argc);
    // Checked before Qt starts, so --help needs no display.
    if (const LaunchUsage usage = LaunchUsage::check(arguments); usage.verdict != LaunchUsage::Verdict::launch) {
        const std::string text = LaunchUsage::text(argc > 0 ? argv[0] : "kivo");
        if (usage.verdict == LaunchUsage::Verdict::help) {
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "kivo: unknown argument '%s'\n%s", usage.unknown.c_str(), text.c_str());
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivo"));
    // Kivo lives in the background between uses of its panel.
    QApplication::setQuitOnLastWindowClosed(false);
    XdgIconProvider::useInstalledThemeWhenUnset();

    const char* testHost = std::getenv(TestHostGuard::environmentKey);
    const bool isTestHost = TestHostGuard::requested(testHost ? std::optional<std::string>(testHost) : std::nullopt);
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    SingleInstance instance(SingleInstance::runtimeFolder(runtimeDir ? std::optional<std::string>(runtimeDir)
                                                                     : std::nullopt));
    // A second launch only brings the running Kivo forward.
    if (!isTestHost && instance.start({arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()}) ==
                           SingleInstance::Outcome::askedRunning)
        return 0;

    auto logSink = std::make_shared<SyslogSink>();
    PlistUserDefaults defaults(PlistUserDefaults::defaultPath(), AtomicFileWriter(),
                               Logger(logSink, "dev.mervato.kivo", "defaults"));
    const XdgUserFolders userFolders;
    // The system actions keep the home folder of the launch.
    SystemSources systemSources = SystemSources::of(userFolders);
    systemSources.desktopApplications =
        std::make_shared<XdgDesktopApplications>(XdgDesktopApplications::fromEnvironment());
    SystemClock clock;
    QtScheduler scheduler;
    QtMainQueue mainQueue;
    // Destroyed after the executor, which lets captures still being saved finish first.
    std::unique_ptr<X11Pasteboard> clipboardBoard;
    std::unique_ptr<ClipboardHistory> clipboard;
    std::unique_ptr<XTestEventPoster> pastePoster;
    // Declared after the main queue: its destructor waits for running work, which may still post.
    ThreadPoolExecutor executor;
    SystemAccessibilitySettings accessibility;
    QtScreens screens;
    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    XdgIconProvider icons(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));

    // On X11 the hot keys are grabbed on Qt's own connection, whose events Qt reads; elsewhere
    // (offscreen, Wayland) nothing can be grabbed and the shortcuts stay unregistered in memory.
    xcb_connection_t* x11 = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    if (auto* native = application.nativeInterface<QNativeInterface::QX11Application>()) {
        x11 = native->connection();
        if (x11) root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
    }
    std::unique_ptr<HotKeyCenter> hotKeyCenter;
    std::unique_ptr<X11HotKeyFilter> hotKeyFilter;
    if (x11) {
        auto center = std::make_unique<XcbHotKeyCenter>(x11, root);
        hotKeyFilter = std::make_unique<X11HotKeyFilter>(*center);
        application.installNativeEventFilter(hotKeyFilter.get());
        hotKeyCenter = std::move(center);
    } else {
        hotKeyCenter = std::make_unique<MemoryHotKeyCenter>();
    }
    std::unique_ptr<KeyboardLayout> keyboardLayout;
    if (x11) keyboardLayout = XkbKeyboardLayout::fromConnection(x11);
    if (!keyboardLayout) keyboardLayout = XkbKeyboardLayout::fromNames();
    if (!keyboardLayout) keyboardLayout = std::make_unique<MemoryKeyboardLayout>();

    const std::int32_t ownPid = static_cast<std::int32_t>(getpid());
    PosixProcessLauncher processLauncher;
    const DesktopEntries desktopEntries(DesktopEntries::Locations::fromEnvironment());
    XdgWorkspace workspace(
        processLauncher, [x11, root] { return X11ActiveProcess::read(x11, root); },
        [desktopEntries] { return desktopEntries.defaultApplication("inode/directory"); });
    // Screenshots, shell actions and settings panes on this desktop's own tools.
    ToolTranslator::Desktop desktop = ToolTranslator::Desktop::fromEnvironment();
    desktop.grabScreen = QtScreenGrab(Log(logSink).run, desktop.picturesFolder);
    const ToolTranslator toolTranslator(desktop);
    const SettingsPages settingsPages = SettingsPages::forDesktop(desktop);
    ProcessStarter::Translation translation = toolTranslator.translation();
    translation.settingsPage = [&settingsPages](std::string_view pane) { return settingsPages.page(pane); };
    LoginctlScreenLock screenLock(processLauncher);
    TerminalBell bell;
    NoScriptableAppsTransport appleEventTransport;
    AppleEventSender appleEvents(appleEventTransport);
    AtspiAccessibility otherApps;

    // The clipboard history needs an X server to read the clipboard from and paste into.
    if (x11 && !isTestHost) {
        clipboardBoard = std::make_unique<X11Pasteboard>(X11Pasteboard::defaultReaderPath());
        clipboardBoard->start();
        clipboard = std::make_unique<ClipboardHistory>(ClipboardHistory::Services{
            .defaults = defaults,
            .board = *clipboardBoard,
            .monitor = ClipboardMonitor::Services{scheduler, clock, executor, mainQueue,
                                                  [&workspace] { return workspace.frontmostApplication(); }, {}},
            .dataFolders = ClipboardHistoryLocation::sessionDataFolders(),
            .home = XdgDirectories::accountHome(),
        });
        pastePoster = XTestEventPoster::open();
    }
    const auto pasteClipboard = [&](const ClipboardPayload& payload, const std::optional<RunningApplication>& into,
                                    ClipboardPasteService::Dismiss dismiss, ClipboardModel::Reply reply) {
        if (!clipboardBoard) return reply(std::string("Paste is unavailable."));
        const ClipboardPasteService::Services paste{
            .board = *clipboardBoard,
            .frontmostApplication = [&workspace] { return workspace.frontmostApplication(); },
            .isRunning = [](std::int32_t pid) { return pid > 0 && ::kill(pid, 0) == 0; },
            .poster = pastePoster.get(),
            .ownPid = ownPid,
            .scheduler = scheduler,
            .clock = clock,
            .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
        };
        ClipboardPasteService::paste(payload, into, paste, dismiss, std::move(reply));
    };

    AppDelegate delegate(AppDelegate::Services{
        .defaults = defaults,
        .userFolders = userFolders,
        .scheduler = scheduler,
        .clock = clock,
        .executor = executor,
        .mainQueue = mainQueue,
        .iconProvider = icons,
        .accessibility = accessibility,
        .screens = screens,
        .logSink = logSink,
        .mouseLocation = [&screens] { return screens.flipped(QPointF(QCursor::pos())); },
        .arguments = std::move(arguments),
        .testHost = isTestHost,
        .commandList = [&systemSources] { return CommandIndex::system(systemSources); },
        .makePanelWindow = [](PanelContent content) { return std::make_unique<QuickPanelWindow>(std::move(content)); },
        .makePreviewWindow = {},
        .workspace = workspace,
        .processLauncher = processLauncher,
        .screenLock = screenLock,
        .sound = bell,
        .appleEvents = appleEvents,
        .hotKeyCenter = *hotKeyCenter,
        .keyboardLayout = *keyboardLayout,
        .ownPid = ownPid,
        .translateTool = translation,
        .makeWelcomeWindow = {},
        .compositing = {},
        .bundle = bundle,
        .http = std::make_shared<CurlHttpClient>(),
        .trayAvailable = QSystemTrayIcon::isSystemTrayAvailable(),
        .otherApps = &otherApps,
        .clipboard = clipboard ? &clipboard->model() : nullptr,
        .pasteClipboard = pasteClipboard,
    });
    // Opening Kivo again while it runs brings up its settings, as the tray may be hidden.
    instance.onShowRequested = [&delegate] { delegate.applicationShouldHandleReopen(); };
    instance.onArgumentsReceived = [&delegate](std::vector<std::string> received) {
        received.insert(received.begin(), "kivo");
        delegate.applicationOpenArguments(received);
    };
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    application.exec();
    if (clipboard) clipboard->model().stop();
    if (hotKeyFilter) application.removeNativeEventFilter(hotKeyFilter.get());
    return 0;
}
