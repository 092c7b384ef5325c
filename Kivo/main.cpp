// Kivo's entry point: the Qt application with the Linux backends, and the delegate that runs
// the launch once the event loop is up.
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Launcher/QtScreens.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Launcher/SystemAccessibilitySettings.h"
#include "Kivo/Shell/AppDelegate.h"
#include "Kivo/Shell/TestHostGuard.h"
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

    PlistUserDefaults defaults;
    SystemClock clock;
    QtScheduler scheduler;
    SystemAccessibilitySettings accessibility;
    QtScreens screens;
    const char* testHost = std::getenv(TestHostGuard::environmentKey);

    AppDelegate delegate(AppDelegate::Services{
        .defaults = defaults,
        .scheduler = scheduler,
        .clock = clock,
        .accessibility = accessibility,
        .screens = screens,
        .logSink = std::make_shared<SyslogSink>(),
        .mouseLocation = [&screens] { return screens.flipped(QPointF(QCursor::pos())); },
        .arguments = std::move(arguments),
        .testHost = TestHostGuard::requested(testHost ? std::optional<std::string>(testHost) : std::nullopt),
        .makePanelWindow = [] { return std::make_unique<QuickPanelWindow>(); },
    });
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    application.exec();
    return 0;
}
