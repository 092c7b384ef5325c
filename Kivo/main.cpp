// Kivo's entry point: the Qt application with the Linux backends, and the delegate that runs
// the launch once the event loop is up.
#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Launcher/DesktopEntries.h"
#include "Kivo/Launcher/QtScreens.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Launcher/SystemAccessibilitySettings.h"
#include "Kivo/Launcher/XdgIconProvider.h"
#include "Kivo/Shell/AppDelegate.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Linux/SyslogSink.h"
#include "Platform/Linux/SystemClock.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace kivo;

    // Taken before Qt removes its own options, so the launch sees the whole vector.
    std::vector<std::string> arguments(argv, argv + argc);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivo"));
    // Kivo lives in the background between uses of its panel.
    QApplication::setQuitOnLastWindowClosed(false);
    XdgIconProvider::useInstalledThemeWhenUnset();

    PlistUserDefaults defaults;
    SystemClock clock;
    QtScheduler scheduler;
    QtMainQueue mainQueue;
    // Declared after the main queue: its destructor waits for running work, which may still post.
    ThreadPoolExecutor executor;
    SystemAccessibilitySettings accessibility;
    QtScreens screens;
    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    XdgIconProvider icons(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));
    const char* testHost = std::getenv(TestHostGuard::environmentKey);

    AppDelegate delegate(AppDelegate::Services{
        .defaults = defaults,
        .scheduler = scheduler,
        .clock = clock,
        .executor = executor,
        .mainQueue = mainQueue,
        .iconProvider = icons,
        .accessibility = accessibility,
        .screens = screens,
        .logSink = std::make_shared<SyslogSink>(),
        .mouseLocation = [&screens] { return screens.flipped(QPointF(QCursor::pos())); },
        .arguments = std::move(arguments),
        .testHost = TestHostGuard::requested(testHost ? std::optional<std::string>(testHost) : std::nullopt),
        .commandList = [] { return CommandIndex::system(); },
        .makePanelWindow = [](PanelContent content) { return std::make_unique<QuickPanelWindow>(std::move(content)); },
    });
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    application.exec();
    return 0;
}
