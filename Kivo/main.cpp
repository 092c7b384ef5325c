// Kivo's entry point: the Qt application on the Linux backends, and the delegate that runs
// the launch once the event loop is up.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/GraphicsProbeSkip.h"
#include "Kivo/App/LaterLaunches.h"
#include "Kivo/App/LinuxBackends.h"
#include "Kivo/App/RendererChoice.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Runner/Log.h"
#include "Kivo/Shell/EndLog.h"
#include "Kivo/Shell/ExitDeadline.h"
#include "Kivo/Shell/LaunchUsage.h"
#include "Kivo/Shell/QtOwnEventLoop.h"
#include "Kivo/Shell/SingleInstance.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "Platform/Linux/DesktopSession.h"
#include "Platform/Linux/GraphicsDevices.h"
#include "Platform/Linux/SecretMemory.h"
#include "Platform/Linux/SyslogSink.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

// How long the orderly end of Kivo may take once the event loop has ended.
constexpr std::chrono::milliseconds quitLimit{800};

} // namespace

int main(int argc, char** argv) {
    using namespace kivo;
    // Armed once the event loop has ended; made first so that it outlives every other object.
    std::optional<ExitDeadline> quitDeadline;

    // Taken before Qt removes its own options, so the launch sees the whole vector.
    std::vector<std::string> arguments(argv, argv + argc);
    // Checked before Qt starts, so --help needs no display.
    if (const LaunchUsage usage = LaunchUsage::check(arguments); usage.verdict != LaunchUsage::Verdict::launch) {
        if (usage.verdict == LaunchUsage::Verdict::tooLong) {
            std::fputs(LaunchUsage::tooLongText(arguments).c_str(), stderr);
            return 2;
        }
        const std::string text = LaunchUsage::text(argc > 0 ? argv[0] : "kivo");
        if (usage.verdict == LaunchUsage::Verdict::help) {
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "kivo: unknown argument '%s'\n%s", usage.unknown.c_str(), text.c_str());
        return 2;
    }
    // The whole clipboard history is in memory from the first seconds on: no core dump or
    // debugger of the user's other programs may read it (the mark is lost at exec, so programs
    // Kivo starts are unaffected).
    if (!SecretMemory::keepOutOfDumps()) std::fputs("kivo: could not keep the process out of core dumps\n", stderr);
    const char* testHost = std::getenv(TestHostGuard::environmentKey);
    const bool isTestHost = TestHostGuard::requested(testHost ? std::optional<std::string>(testHost) : std::nullopt);
    const auto fromEnvironment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const SingleInstance::Paths instancePaths{
        .runtimeFolder = SingleInstance::runtimeFolder(fromEnvironment("XDG_RUNTIME_DIR")),
        .fallbackRuntimeFolder = InstanceRequest::temporaryRuntimeFolder(),
        .lockFile = InstanceLock::defaultFile(fromEnvironment("XDG_DATA_HOME"), fromEnvironment("HOME")),
    };
    const std::vector<std::string> launchArguments(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    // One sink for the process: syslog keeps one identity per process.
    const auto logSink = std::make_shared<SyslogSink>();
    const Logger lifeLog(logSink, std::string(Log::subsystem), "app");
    // A shortcut's `kivo --toggle` to a running Kivo ends here, without the cost of starting Qt.
    if (!isTestHost && SingleInstance::askRunningBeforeQt(instancePaths, launchArguments)) {
        lifeLog.info("this launch went to the running Kivo, which read it");
        return 0;
    }

    // In a Wayland session Kivo's windows and clipboard reader run on XWayland.
    const DesktopSession session = DesktopSession::fromProcessEnvironment();
    if (const auto platform = session.qtPlatform()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    // Without a GPU the CPU draws either way: Qt Quick's own software renderer spares the first
    // start the GL driver and its compiler. Set on the application, so programs Kivo starts keep Qt's choice.
    const auto environment = [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const bool softwareRenderer = RendererChoice::choose(environment, [] {
        return GraphicsDevices().hardwareReachable();
    }) == RendererChoice::Renderer::software;
    if (softwareRenderer) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Set while Kivo has a single thread; ended once the launch has made the panel's view.
    GraphicsProbeSkip graphicsProbeSkip(softwareRenderer);
    std::optional<QtOwnEventLoop> ownEventLoop(std::in_place);
    QApplication application(argc, argv);
    ownEventLoop.reset();
    // Also the class in every window's WM_CLASS, which the desktop entry's StartupWMClass names
    // so that docks tie the windows to the entry.
    QApplication::setApplicationName(QStringLiteral("Kivo"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.mervato.kivo"));
    // Kivo lives in the background between uses of its panel.
    QApplication::setQuitOnLastWindowClosed(false);
    XdgIconProvider::useInstalledThemeWhenUnset();
    // Reading the first image file loads every image plugin the desktop has (~40 ms here), and
    // the panel's first frame shows no icon: its windows take the icon a moment later.
    QTimer::singleShot(std::chrono::seconds(1), &application, [] {
        QIcon bundledIcon;
        for (const char* file : {"/KivoAppIcon.svg", "/KivoAppIcon.png"})
            bundledIcon.addFile(QApplication::applicationDirPath() + QLatin1String(file));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dev.mervato.kivo"), bundledIcon));
    });

    // The panel's QML compiles on Qt's loader thread while the backends and models are made.
    PanelEngine panelEngine = isTestHost ? PanelEngine{} : QuickPanelWindow::startEngine();
    // Qt's accessibility bridge connects to the session bus as the event loop starts, and waits
    // for it: the connection is made meanwhile.
    std::jthread sessionBus([] { QDBusConnection::sessionBus(); });

    // Destroyed last: the lock it holds is freed when the process ends.
    SingleInstance instance(instancePaths);
    // A second launch only brings the running Kivo forward; one during a quit waits for it to end.
    const auto outcome = isTestHost ? SingleInstance::Outcome::unavailable : instance.start(launchArguments);
    if (outcome == SingleInstance::Outcome::askedRunning) {
        lifeLog.notice("this launch went to the running Kivo, which came up while it waited for the instance lock");
        return 0;
    }
    if (outcome == SingleInstance::Outcome::unanswered) {
        const std::string refusal = instance.refusal();
        std::fprintf(stderr, "%s\n", refusal.c_str());
        Logger(std::make_shared<SyslogSink>("kivo", "/dev/log", nullptr), std::string(Log::subsystem), "instance")
            .error("%{public}s", refusal);
        return 1;
    }
    const std::optional<std::string> instanceNotice = isTestHost ? std::nullopt : instance.notice();
    if (instanceNotice) std::fprintf(stderr, "%s\n", instanceNotice->c_str());

    if (const auto notice = session.notice()) std::fprintf(stderr, "%s\n", notice->c_str());

    EndLog endLog(lifeLog);
    panelEngine.answerLoader();
    LinuxBackends::Options backendOptions;
    backendOptions.logSink = logSink;
    backendOptions.instanceLock = &instance.lock();
    LinuxBackends backends(std::move(backendOptions));
    if (instanceNotice)
        Logger(backends.logSink, std::string(Log::subsystem), "instance").info("%{public}s", *instanceNotice);
    backends.attachDesktop(application);
    panelEngine.answerLoader();
    // The clipboard history needs an X server to read the clipboard from and paste into.
    if (!isTestHost) backends.openClipboardHistory();
    AppDelegate::Services services = backends.appServices(std::move(arguments), isTestHost);
    services.shell.quit = [&endLog](const std::string& why) { endLog.quit(why); };
    // Started from a terminal, which otherwise stays silent once the build is done.
    if (::isatty(STDERR_FILENO))
        services.shortcuts.printReady = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    panelEngine.answerLoader();
    if (panelEngine.engine && !services.windows.makePanelWindow)
        services.windows.makePanelWindow = [&panelEngine](PanelContent content) {
            return std::make_unique<QuickPanelWindow>(std::move(content), std::move(panelEngine));
        };
    AppDelegate delegate(std::move(services));
    panelEngine.answerLoader();
    answerLaterLaunches(instance, delegate);
    QMetaObject::invokeMethod(
        &delegate,
        [&delegate, &graphicsProbeSkip] {
            delegate.applicationDidFinishLaunching();
            graphicsProbeSkip.end();
        },
        Qt::QueuedConnection);
    // A launch from here on starts a new Kivo, which waits for this one to end.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::stopListening);
    application.exec();
    // Ctrl+Q ends Kivo within a second whatever it holds; see ExitDeadline.
    quitDeadline.emplace(quitLimit, endLog.deadline(quitLimit));
    backends.stopClipboardHistory();
    endLog.ended();
    return endLog.exitStatus();
}
