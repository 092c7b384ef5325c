// kivo-gallery: renders one of Kivo's views with fixed state into a PNG, for the README and for
// checking the views by eye. The state is a real search model over a fixed command list, with
// background work, timers and the clock all driven by hand, so a picture depends only on the
// arguments (and on the icon theme and fonts installed).
//
//   kivo-gallery launcher [--query TEXT] [--scope menus|commands|files] [--select N] [--folder DIR]
//                         [--file-search-offer] [--menus-of PID] [--light] [--loading]
//                         [--backdrop COLOR|busy] [--no-compositor] --out FILE
//   kivo-gallery welcome [--no-compositor] --out FILE
//   kivo-gallery settings [--section General|Privacy|Clipboard|Behavior|About] [--updater] --out FILE
//   kivo-gallery clipboard [--state history|loading|onboarding|empty|start-error] [--filter All|Text|Images|...]
//                          [--query TEXT] [--light] [--backdrop busy] --out FILE
//   kivo-gallery preview [--image FILE | --file FILE | --sample-pdf] --out FILE
//   kivo-gallery ring --out FILE
//   kivo-gallery icon [--size PIXELS] --out FILE    (Kivo/Resources/dev.mervato.kivo.png, the SVG's twin)
//
// With --menus-of the launcher opens over that running program and reads its menus through the
// accessibility bus, as the app does. --backdrop lays the see-through window over a desktop of
// that colour, as a compositor shows it; --no-compositor tells the panel there is none and takes
// the picture from the screen, as an X server without one shows it, over a window of the
// backdrop's colour. --backdrop busy lays the panel over black text and coloured blocks, prints
// how far they show through, and fails when they would compete with the panel's own text.
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Runner/DesktopCatalog.h"
#include "Kivo/Icons/IconAccentColor.h"
#include "Kivo/Launcher/LauncherContent.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "Kivo/Shell/QuickWelcomeWindow.h"
#include "Kivo/Shell/WelcomeGlow.h"
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Linux/XdgUserFolders.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"
#include "tools/GalleryClipboard.h"
#include "tools/GalleryIcon.h"
#include "tools/GalleryPreview.h"
#include "tools/GalleryRing.h"
#include "tools/GallerySupport.h"
#include "tools/GallerySettings.h"
#include "tools/GallerySeeThrough.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStyleHints>
#include <cstdio>
#include <filesystem>

using namespace kivo;
using kivo::gallery::darkPalette;
using kivo::gallery::spin;

namespace {

using namespace std::chrono_literals;

// Friday 14 June 2024, 14:00 UTC: dates in rows never change between runs.
const auto fixedDate = std::chrono::sys_days{std::chrono::year{2024} / std::chrono::June / 14} + 14h;

Command app(const std::string& name, const std::string& desktopFile, const std::string& hint) {
    const Url url = Url::fileURL("/usr/share/applications/" + desktopFile, false);
    return Command("app." + url.path(), name, Command::Kind::app, hint, "", "", Command::Target::app(url),
                   std::nullopt);
}

std::vector<Command> galleryCommands() {
    std::vector<Command> commands{
        app("Files", "org.gnome.Nautilus.desktop", "file manager folders"),
        app("Terminal", "org.gnome.Terminal.desktop", "shell console"),
        app("Text Editor", "org.gnome.TextEditor.desktop", "notes text"),
        app("Calculator", "org.gnome.Calculator.desktop", "math"),
        app("Web Browser", "firefox-esr.desktop", "internet web"),
    };
    // The built-in rows as a GNOME desktop lists them.
    const CatalogWording wording = DesktopCatalog::wording(SettingsPages(SettingsPages::Program::gnome), "Files");
    const auto settings = wording.apply(Catalog::settings());
    commands.insert(commands.end(), settings.begin(), settings.end());
    const auto actions = wording.apply(Catalog::actions(XdgUserFolders()));
    commands.insert(commands.end(), actions.begin(), actions.end());
    return commands;
}

// A plain desktop of one colour under the panel, for pictures taken from the screen.
class Backdrop final : public QRasterWindow {
public:
    explicit Backdrop(QColor color) : color_(color) { setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), color_); }

private:
    QColor color_;
};

} // namespace

// The welcome overlay on a manual clock, grabbed mid-greeting; without a compositor it is the
// small dark surface in the display's middle.
int renderWelcome(const QString& outPath, bool compositing) {
    MemoryBackends backends(fixedDate);
    const Rect frame{0, 0, 1280, 800};
    backends.screens.setScreens({Screen{.id = "gallery", .frame = frame, .visibleFrame = frame}});
    QuickWelcomeWindow* shown = nullptr;
    WelcomeGlow glow({
        .scheduler = backends.scheduler,
        .accessibility = backends.accessibility,
        .screens = backends.screens,
        .makeWindow =
            [&shown]() -> std::unique_ptr<WelcomeWindow> {
                auto window = std::make_unique<QuickWelcomeWindow>();
                shown = window.get();
                return window;
            },
        .playSound = [](std::string_view) {},
        .clock = backends.clock,
        .compositing = [compositing] { return compositing; },
    });
    glow.play(std::nullopt, true);
    spin(300);
    for (int step = 0; step < 24; ++step) {
        backends.scheduler.advance(std::chrono::milliseconds(50));
        spin(20);
    }
    spin(300);
    if (!shown || !shown->hasContent()) {
        std::fputs("kivo-gallery: the welcome overlay did not load\n", stderr);
        return 1;
    }
    const QImage image = shown->view().grabWindow();
    if (image.isNull() || !image.save(outPath, "PNG")) {
        std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("%s: %d x %d\n", qPrintable(outPath), image.width(), image.height());
    return 0;
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo-gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Kivo view with fixed state into a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("view"), QStringLiteral("The view to render: launcher, welcome, settings, clipboard, preview, ring or icon."));
    const QCommandLineOption query(QStringLiteral("query"), QStringLiteral("The text typed."), QStringLiteral("text"));
    const QCommandLineOption scope(QStringLiteral("scope"), QStringLiteral("menus, commands or files."),
                                   QStringLiteral("scope"), QStringLiteral("commands"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG to write."), QStringLiteral("file"));
    const QCommandLineOption light(QStringLiteral("light"), QStringLiteral("Use the desktop's own colours."));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Moves the selection to row N (from 0)."),
                                    QStringLiteral("n"), QStringLiteral("0"));
    // Search folders set up and an assistant able to search them, so the Files scope offers that search.
    const QCommandLineOption loading(QStringLiteral("loading"),
                                     QStringLiteral("Show the glow of the assistant working on an answer."));
    const QCommandLineOption noCompositor(QStringLiteral("no-compositor"),
                                          QStringLiteral("Draw the view as without a compositor."));
    const QCommandLineOption backdrop(QStringLiteral("backdrop"),
                                      QStringLiteral("Lay the launcher over a desktop of this colour."),
                                      QStringLiteral("color"));
    const QCommandLineOption fileSearchOffer(QStringLiteral("file-search-offer"),
                                             QStringLiteral("Set up file search and offer the assistant's search."));
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Indexes DIR as a search folder."),
                                    QStringLiteral("dir"));
    const QCommandLineOption section(QStringLiteral("section"), QStringLiteral("The settings section shown."),
                                     QStringLiteral("name"), QStringLiteral("General"));
    const QCommandLineOption updater(QStringLiteral("updater"), QStringLiteral("Offer the update check."));
    const QCommandLineOption scrollToEnd(QStringLiteral("scroll-to-end"), QStringLiteral("Scroll the settings page to its end."));
    const QCommandLineOption noAssistant(QStringLiteral("no-assistant"),
                                         QStringLiteral("Show the launcher or the settings without an assistant set up."));
    const QCommandLineOption menusOf(QStringLiteral("menus-of"),
                                     QStringLiteral("Open over the program with this process id and read its menus."),
                                     QStringLiteral("pid"));
    const QCommandLineOption clipboardState(QStringLiteral("state"), QStringLiteral("What the clipboard history shows."),
                                            QStringLiteral("state"), QStringLiteral("history"));
    const QCommandLineOption clipboardFilter(QStringLiteral("filter"), QStringLiteral("The clipboard history's filter."),
                                             QStringLiteral("title"), QStringLiteral("All"));
    const QCommandLineOption imageFile(QStringLiteral("image"), QStringLiteral("The copied image the preview shows."),
                                       QStringLiteral("file"));
    const QCommandLineOption previewFile(QStringLiteral("file"), QStringLiteral("The file the preview shows."),
                                         QStringLiteral("file"));
    const QCommandLineOption samplePdf(QStringLiteral("sample-pdf"), QStringLiteral("Preview a PDF drawn for the picture."));
    const QCommandLineOption clipboardFocus(QStringLiteral("focus"), QStringLiteral("Focus the history entry titled so."),
                                            QStringLiteral("title"));
    const QCommandLineOption clipboardPick(QStringLiteral("pick"), QStringLiteral("Add the entry titled so to the selection."),
                                           QStringLiteral("title"));
    const QCommandLineOption clipboardMenu(QStringLiteral("menu"), QStringLiteral("Open the focused entry's menu."));
    const QCommandLineOption iconSize(QStringLiteral("size"), QStringLiteral("The icon's width and height."),
                                      QStringLiteral("pixels"), QStringLiteral("256"));
    parser.addOptions({iconSize});
    parser.addOptions({query, scope, out, light, select, fileSearchOffer, loading, noCompositor, backdrop, folder, section,
                       updater, noAssistant, scrollToEnd, menusOf, clipboardState, clipboardFilter, imageFile, clipboardFocus, clipboardPick,
                       clipboardMenu, previewFile, samplePdf});
    parser.process(application);
    const QStringList views = parser.positionalArguments();
    if (views == QStringList{QStringLiteral("welcome")} && parser.isSet(out)) return renderWelcome(parser.value(out), !parser.isSet(noCompositor));
    if (views == QStringList{QStringLiteral("preview")} && parser.isSet(out) &&
        (parser.isSet(previewFile) || parser.isSet(samplePdf)))
        return gallery::renderFilePreview(parser.value(previewFile), parser.isSet(samplePdf), parser.value(out));
    if (views == QStringList{QStringLiteral("preview")} && parser.isSet(out))
        return gallery::renderImagePreview(parser.value(imageFile), parser.value(out));
    if (views == QStringList{QStringLiteral("ring")} && parser.isSet(out)) return gallery::renderRing(parser.value(out));
    if (views == QStringList{QStringLiteral("icon")} && parser.isSet(out))
        return gallery::renderIcon(parser.value(iconSize).toInt(), parser.value(out));
    if (views == QStringList{QStringLiteral("settings")} && parser.isSet(out))
        return gallery::renderSettings(parser.value(section), parser.isSet(updater), !parser.isSet(noAssistant),
                                       parser.isSet(scrollToEnd), parser.value(out));
    if (views == QStringList{QStringLiteral("clipboard")} && parser.isSet(out))
        return gallery::renderClipboard({.state = parser.value(clipboardState),
                                         .filter = parser.value(clipboardFilter),
                                         .query = parser.value(query),
                                         .focus = parser.value(clipboardFocus),
                                         .pick = parser.values(clipboardPick),
                                         .menu = parser.isSet(clipboardMenu),
                                         .light = parser.isSet(light),
                                         .busyBackdrop = parser.value(backdrop) == QStringLiteral("busy"),
                                         .outPath = parser.value(out)});
    const auto chosenScope = fromRaw<KivoPreferences::Scope>(parser.value(scope).toStdString());
    if (views != QStringList{QStringLiteral("launcher")} || !parser.isSet(out) || !chosenScope) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    XdgIconProvider::useInstalledThemeWhenUnset();
    if (!parser.isSet(light)) QApplication::setPalette(darkPalette());
    // A steady caret, so every picture shows the focused field alike.
    QGuiApplication::styleHints()->setCursorFlashTime(0);

    MemoryBackends backends(fixedDate);
    // Folders given with --folder are checked against the user's own home.
    backends.userFolders.setHome(XdgUserFolders().home());
    backends.commandList = [] { return CommandIndex(galleryCommands()); };
    ManualScheduler& scheduler = backends.scheduler;
    ManualMainQueue& mainQueue = backends.mainQueue;
    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    XdgIconProvider iconProvider(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));
    IconCache icons(iconProvider, mainQueue);
    auto settle = [&backends] { backends.settle(); };

    AtspiAccessibility otherApps;
    std::optional<RunningApplication> frontApp;
    if (parser.isSet(menusOf)) {
        const auto pid = static_cast<std::int32_t>(parser.value(menusOf).toInt());
        std::error_code error;
        const auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (error || !otherApps.checkTrust()) {
            std::fputs("kivo-gallery: no such program, or the accessibility bus does not answer\n", stderr);
            return 1;
        }
        frontApp = RunningApplication{executable.filename().string(), executable.filename().string(), pid,
                                      Url::fileURL(executable.string()), true};
    }

    AppModel::Services services = backends.modelServices();
    services.search.calendar = *Calendar::withTimeZone("UTC");
    services.search.locale = Locale("en_US");
    services.sources.otherApps = &otherApps;
    services.search.appIcon = [&iconProvider](const RunningApplication& app) -> std::optional<QIcon> {
        if (!app.bundleURL) return std::nullopt;
        return iconProvider.iconForFile(app.bundleURL->path());
    };
    services.search.accentColor = [](const QIcon& icon) {
        const int side = IconAccentColor::sampleSize * 4;
        return IconAccentColor::color(icon.pixmap(side, side).toImage(), IconAccentColor::configuredMethod());
    };
    services.search.fileManagerIcon = [&iconProvider] { return iconProvider.fileManagerIcon(); };
    AppModel app(std::move(services));
    SearchModel& model = app.search();
    KivoPreferences& preferences = app.preferences();

    ResultRowsModel rows(model, preferences);
    ScopeState scopeState(model, {.hasAppIcon = [&icons] { return icons.menuIcon().has_value(); }, .systemAccent = {}});
    LauncherViewState viewState(model, preferences, mainQueue);
    // The pictures show the launcher as with an assistant set up, unless asked otherwise.
    viewState.hasAssistant = [has = !parser.isSet(noAssistant)] { return has; };
    if (parser.isSet(fileSearchOffer)) {
        preferences.setFileSearchPaths({"/home/user/Documents"});
        preferences.setFileSearchSetupCompleted(true);
        viewState.canSearchFilesWithOvix = [] { return true; };
    }

    if (parser.isSet(folder))
        preferences.authorizeFileSearchFolders({Url::fileURL(parser.value(folder).toStdString(), true)}, std::nullopt);

    model.reload();
    settle();
    QObject::connect(&model.menus(), &MenusScope::menuAppChanged, &model, [&] {
        icons.setMenuIcon(model.menus().menuAppIcon());
        scopeState.setAppColors(model.menus().menuAppColor(), model.files().filesAppColor());
    });
    QObject::connect(&model.files(), &FilesScope::filesAppColorChanged, &model,
                     [&] { scopeState.setAppColors(model.menus().menuAppColor(), model.files().filesAppColor()); });
    model.panelDidOpen(frontApp);
    settle();
    model.scopes().select(*chosenScope);
    settle();
    if (parser.isSet(query)) model.setQuery(parser.value(query).toStdString());
    settle();
    // File names are searched after the typing pause.
    scheduler.advance(OvixQuestions::fileDebounce);
    settle();

    double contentHeight = 0;
    QuickPanelWindow window(PanelContent{
        .properties = LauncherContent::properties(model, rows, scopeState, viewState),
        .prepareEngine = [&](QQmlEngine& engine) { LauncherContent::addIconProvider(engine, icons, rows); },
        .accessibility = &backends.accessibility,
        .compositing = [composited = !parser.isSet(noCompositor)] { return composited; },
        .onHeightChange = [&contentHeight](double height, bool) { contentHeight = height; },
    });
    if (!window.hasPresentationLayer()) {
        std::fputs("kivo-gallery: the view did not load\n", stderr);
        return 1;
    }
    std::unique_ptr<Backdrop> desktop;
    if (parser.isSet(noCompositor) && parser.isSet(backdrop)) {
        desktop = std::make_unique<Backdrop>(QColor(parser.value(backdrop)));
        desktop->setGeometry(QGuiApplication::primaryScreen()->geometry());
        desktop->show();
        spin(100);
    }
    window.setAppearance({1, 0});
    window.setFrame(QRectF(100, 100, 880, contentHeight + 2 * window.margin()), false);
    window.makeKeyAndOrderFront();
    // Moved once the list is up: the list takes its first rows as selected when they arrive.
    spin(300);
    model.results().moveSelection(parser.value(select).toLongLong());
    settle();
    if (parser.isSet(loading)) {
        // As while an answer is on its way; the glow's intro is over by the picture.
        auto* glow = window.view().rootObject()->findChild<QObject*>(QStringLiteral("loadingGlow"));
        if (!glow) {
            std::fputs("kivo-gallery: the launcher has no loading glow\n", stderr);
            return 1;
        }
        glow->setProperty("isLoading", true);
        spin(100);
        backends.clock.advance(Seconds(1.5));
    }
    spin(1200);

    QImage image;
    bool seeThroughFailed = false;
    if (parser.isSet(noCompositor)) {
        // What the X server itself shows: nothing blends the window's see-through pixels.
        const QRect frame = window.view().geometry();
        image = window.view().screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    } else {
        image = window.view().grabWindow();
        if (parser.value(backdrop) == QStringLiteral("busy")) {
            const bool within = gallery::SeeThrough::report(image);
            image = gallery::SeeThrough::overBusyDesktop(image);
            if (!within) seeThroughFailed = true;
        } else if (parser.isSet(backdrop)) {
            QImage desktop(image.size(), QImage::Format_ARGB32_Premultiplied);
            desktop.setDevicePixelRatio(image.devicePixelRatio());
            desktop.fill(QColor(parser.value(backdrop)));
            QPainter painter(&desktop);
            painter.drawImage(QPointF(0, 0), image);
            painter.end();
            image = desktop;
        }
    }
    if (image.isNull() || !image.save(parser.value(out), "PNG")) {
        std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(parser.value(out)));
        return 1;
    }
    std::printf("%s: %d x %d, %d rows, row %lld selected\n", qPrintable(parser.value(out)), image.width(), image.height(),
                rows.count(), static_cast<long long>(model.results().selection()));
    return seeThroughFailed ? 1 : 0;
}
