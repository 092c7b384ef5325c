// panel_soak: the launcher panel on a real display through a long session. It switches scopes
// and types queries many times over, printing the resident memory after the first round and
// as it goes, then leaves the open panel alone and measures what it costs while nothing moves
// (CPU time and frames drawn). Warnings Qt prints on the way are counted and shown.
//
//   panel_soak [--switches N] [--queries N] [--idle SECONDS] [--steady-caret]
//
// Run it under a display with the platform the app uses, e.g. a private Xvfb (see README.md).
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Launcher/CaretBlink.h"
#include "Kivo/Launcher/LauncherHeader.h"
#include "Kivo/Launcher/LauncherContent.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/XdgUserFolders.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QSGRendererInterface>
#include <QStyleHints>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace kivo;

namespace {

using namespace std::chrono_literals;

const auto fixedDate = std::chrono::sys_days{std::chrono::year{2024} / std::chrono::June / 14} + 14h;

std::map<QString, int> warnings;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    ++warnings[message.left(120)];
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<Command> commands() {
    std::vector<Command> all;
    for (int i = 0; i < 60; ++i) {
        const Url url = Url::fileURL("/usr/share/applications/app" + std::to_string(i) + ".desktop", false);
        all.emplace_back("app." + url.path(), "Application " + std::to_string(i), Command::Kind::app, "", "", "",
                         Command::Target::app(url), std::nullopt);
    }
    const auto& settings = Catalog::settings();
    all.insert(all.end(), settings.begin(), settings.end());
    const auto actions = Catalog::actions(XdgUserFolders());
    all.insert(all.end(), actions.begin(), actions.end());
    return all;
}

int option(const QStringList& arguments, const QString& name, int fallback) {
    const auto at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int switches = option(arguments, QStringLiteral("--switches"), 500);
    const int queries = option(arguments, QStringLiteral("--queries"), 500);
    const int idleSeconds = option(arguments, QStringLiteral("--idle"), 10);
    qInstallMessageHandler(countWarnings);
    // Tells the caret's blinking apart from any other repainting.
    if (arguments.contains(QStringLiteral("--steady-caret"))) QGuiApplication::styleHints()->setCursorFlashTime(0);

    MemoryBackends backends(fixedDate);
    backends.commandList = [] { return CommandIndex(commands()); };
    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    XdgIconProvider iconProvider(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));
    IconCache icons(iconProvider, backends.mainQueue);
    AppModel app(backends.modelServices());
    SearchModel& model = app.search();
    ResultRowsModel rows(model, app.preferences());
    ScopeState scopeState(model, {.hasAppIcon = [] { return false; }, .systemAccent = {}});
    LauncherViewState viewState(model, app.preferences(), backends.mainQueue);
    auto settle = [&backends] { backends.settle(); };

    QuickPanelWindow* shown = nullptr;
    QuickPanelWindow window(PanelContent{
        .properties = LauncherContent::properties(model, rows, scopeState, viewState),
        .prepareEngine = [&](QQmlEngine& engine) { LauncherContent::addIconProvider(engine, icons, rows); },
        .accessibility = &backends.accessibility,
        .compositing = {},
        // Sized at once, as the panel does when it is told not to animate.
        .onHeightChange =
            [&shown](double height, bool) {
                if (shown) shown->setFrame(QRectF(100, 100, 880, height + 2 * shown->margin()), false);
            },
    });
    if (!window.hasPresentationLayer()) {
        std::fputs("panel_soak: the view did not load\n", stderr);
        return 1;
    }
    shown = &window;
    long frames = 0;
    QObject::connect(&window.view(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });

    model.reload();
    settle();
    window.setAppearance({1, 0});
    window.setFrame(QRectF(100, 100, 880, 400), false);
    window.makeKeyAndOrderFront();
    model.panelDidOpen(std::nullopt);
    settle();
    spin(500);

    // A key the panel sees, as a typing user's keys keep the caret awake; it changes nothing.
    auto touchKey = [&window] {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&window.view(), &shift);
    };
    // Typed one letter at a time, as a user does, then cleared.
    const std::vector<std::string> words{"keep awake", "volume", "screenshot", "application 4", "wifi", "sound"};
    std::size_t typed = 0;
    auto typeOneQuery = [&] {
        const std::string& word = words[typed++ % words.size()];
        for (std::size_t length = 1; length <= word.size(); ++length) {
            touchKey();
            model.setQuery(word.substr(0, length));
            settle();
            spin(8);
        }
        model.setQuery("");
        settle();
        spin(16);
    };
    auto switchScope = [&] {
        touchKey();
        model.scopes().select(LauncherHeader::nextScope(model.scope()));
        settle();
        spin(40);
    };

    const QString renderer = QString::fromLatin1(window.view().rendererInterface()->graphicsApi() ==
                                                         QSGRendererInterface::Software
                                                     ? "software"
                                                     : "rhi");
    std::printf("platform %s, scene graph %s, render loop %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(renderer), qgetenv("QSG_RENDER_LOOP").isEmpty() ? "default" : qgetenv("QSG_RENDER_LOOP").constData());
    std::printf("start                %7.1f MB\n", residentMB());
    // One round of each first: caches, glyphs and pipelines that are built once are in the baseline.
    for (int i = 0; i < 3; ++i) switchScope();
    typeOneQuery();
    spin(500);
    const double baseline = residentMB();
    std::printf("after the first round %7.1f MB\n", baseline);

    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= switches; ++i) {
        switchScope();
        if (i % 100 == 0) std::printf("  %4d scope switches %7.1f MB\n", i, residentMB());
    }
    for (int i = 1; i <= queries; ++i) {
        typeOneQuery();
        if (i % 100 == 0) std::printf("  %4d queries        %7.1f MB\n", i, residentMB());
    }
    spin(1000);
    const double end = residentMB();
    std::printf("after %d switches and %d queries (%.0f s): %.1f MB, %+.1f MB over the first round\n", switches,
                queries, clock.elapsed() / 1000.0, end, end - baseline);

    // Idle: the panel open on the Mac scope's empty query, nothing typed, no answer awaited.
    while (model.scope() != KivoPreferences::Scope::commands) switchScope();
    model.setQuery("");
    settle();
    spin(2000);
    auto measureIdle = [&](const char* what, int seconds) {
        frames = 0;
        const double cpuBefore = cpuSeconds();
        clock.restart();
        spin(seconds * 1000);
        const double wall = clock.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("idle open panel, %s: %.2f %% of a core over %.0f s, %ld frames drawn\n", what, 100.0 * cpu / wall,
                    wall, frames);
    };
    // The caret blinks for a while after the last key, then rests.
    touchKey();
    measureIdle("caret blinking", 5);
    spin(int(std::chrono::milliseconds(CaretBlink::restAfter).count()));
    measureIdle("caret at rest", idleSeconds);

    long total = 0;
    for (const auto& [message, count] : warnings) total += count;
    std::printf("%ld warnings\n", total);
    for (const auto& [message, count] : warnings) std::printf("  %5d x %s\n", count, qPrintable(message));
    return 0;
}
