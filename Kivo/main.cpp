// Kivo's entry point: the Qt application on the Linux backends, and the delegate that runs
// the launch once the event loop is up.
#include "Kivo/App/AppDelegate.h"
#include "Kivo/App/LinuxBackends.h"
#include "Kivo/Shell/SingleInstance.h"
#include "Kivo/Shell/TestHostGuard.h"
#include "Platform/Qt/XdgIconProvider.h"

#include <QApplication>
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

    const char* testHost = std::getenv(TestHostGuard::environmentKey);
    const bool isTestHost = TestHostGuard::requested(testHost ? std::optional<std::string>(testHost) : std::nullopt);
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    SingleInstance instance(SingleInstance::runtimeFolder(runtimeDir ? std::optional<std::string>(runtimeDir)
                                                                     : std::nullopt));
    // A second launch only brings the running Kivo forward.
    if (!isTestHost && instance.start() == SingleInstance::Outcome::askedRunning) return 0;

    LinuxBackends backends;
    backends.attachDesktop(application);
    AppDelegate delegate(backends.appServices(std::move(arguments), isTestHost));
    // Opening Kivo again while it runs brings up its settings, as the tray may be hidden.
    instance.onShowRequested = [&delegate] { delegate.applicationShouldHandleReopen(); };
    QMetaObject::invokeMethod(&delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);
    // Copies are recorded while "clipboard.enabled" is on; the clipboard controller takes this over.
    if (!isTestHost) backends.recordClipboard(delegate.log().run);
    application.exec();
    backends.stopRecordingClipboard();
    return 0;
}
