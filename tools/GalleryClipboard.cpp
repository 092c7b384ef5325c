/*
 * Renders one picture of the clipboard panel to a PNG file for the gallery. For the history state,
 * a temporary SQLite history is seeded with fixed copies dated back from a fixed moment, one of
 * them an image that goes through the real snapshot and preparation path. A ClipboardModel then
 * runs on a manual clock, scheduler and executors, so its asynchronous work happens only when
 * settle drains them, and a ClipboardView in a QuickPanelWindow shows it. After the window has
 * shown, rows can be focused or picked and the context menu opened before the window is grabbed,
 * optionally composited over a busy desktop, and saved. It returns 2 for an unknown state or
 * filter, 1 when the view does not load, the backdrop check fails or the file cannot be written,
 * and 0 otherwise.
 */
#include "tools/GalleryClipboard.h"

#include "tools/GallerySeeThrough.h"

#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreparation.h"
#include "Kivo/Clipboard/ClipboardSnapshot.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/ClipboardPreferencesSettings.h"
#include "Kivo/ClipboardView/ClipboardImageProviders.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "Kivo/Launcher/QuickPanelWindow.h"

#include <QQuickItem>
#include "KivoClipboard/ClipboardError.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"
#include "tools/GallerySupport.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QQmlEngine>
#include <QStyleHints>
#include <QTimer>
#include <cstdio>
#include <filesystem>

namespace kivo::gallery {

namespace {

using namespace std::chrono_literals;
using Date = ClipboardEntry::Date;

// Friday 14 June 2024, 14:00 UTC, as in the launcher's pictures.
const Date galleryNow = std::chrono::sys_days{std::chrono::year{2024} / std::chrono::June / 14} + 14h;

// One seeded copy; its copy time is galleryNow minus before.
struct Copy {
    const char* text;
    ClipboardKind kind;
    // Mixed units convert to minutes: 3 * 24h + 2h is 74 hours, so that link is dated 11 June at
    // 12:00 UTC.
    std::chrono::minutes before;
    bool pinned = false;
    // A desktop entry's id: its app's icon shows where the desktop has that app.
    const char* sourceApp = "";
};

// A few days of copies: today, yesterday, earlier this week and a week ago, and two pinned.
const std::vector<Copy>& copies() {
    // Built once; the image copy has no text because seed sends image kinds to saveImageCopy,
    // which ignores it.
    static const std::vector<Copy> list{
        {"ssh deploy@build-03.internal 'systemctl restart kivo'", ClipboardKind::text, 5min, false, "lxterminal"},
        {"https://www.debian.org/releases/bookworm/", ClipboardKind::link, 42min},
        {"/usr/share/doc/sqlite3/copyright", ClipboardKind::file, 95min},
        {"Meeting moved to Thursday, 10:30 in room B.", ClipboardKind::text, 5h},
        {"<b>Release notes</b> draft: <img src=x>", ClipboardKind::text, 20h},
        {"", ClipboardKind::image, 26h},
        {"https://en.wikipedia.org/wiki/Clipboard_(computing)", ClipboardKind::link, 3 * 24h + 2h},
        {"SELECT id, title FROM entries ORDER BY copied_at DESC;", ClipboardKind::text, 7 * 24h + 1h, false, "vim"},
        {"Kivo brand colours: #66D1BD, #9EF2DB", ClipboardKind::text, 9 * 24h, true},
        {"Wi-Fi guest password: pantry-orange-42", ClipboardKind::text, 2 * 24h, true},
    };
    return list;
}

// A small picture to copy: hills under an evening sky, as a PNG.
Bytes landscapePNG() {
    // A 640 by 400 picture: a sky gradient from top to bottom, a sun, then two hills.
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(38, 64, 120));
    sky.setColorAt(0.6, QColor(240, 150, 110));
    sky.setColorAt(1, QColor(250, 205, 140));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 190));
    // The sun is a circle of radius 46 centred at (450, 230), drawn before the hills so they cover
    // its lower part.
    painter.drawEllipse(QPointF(450, 230), 46, 46);
    // Each hill is a closed shape: from the bottom-left corner up to base, a curve across to the
    // right edge at peak + 20, and down to the bottom-right corner.
    const auto hill = [&painter](int base, int peak, const QColor& colour) {
        QPainterPath path(QPointF(0, 400));
        path.lineTo(0, base);
        path.cubicTo(180, peak, 380, base + 60, 640, peak + 20);
        path.lineTo(640, 400);
        painter.setBrush(colour);
        painter.drawPath(path);
    };
    hill(290, 230, QColor(70, 96, 110));
    // The second, darker and lower hill is drawn last, so it lies in front of the first.
    hill(340, 300, QColor(40, 62, 72));
    // Painting ends before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded into the byte array the buffer writes to, then copied into Bytes.
    image.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

// An image copy takes the capture's own path: read from a clipboard, prepared (title, size,
// thumbnail) and saved, so the pictures show what the app shows after a real copy.
void saveImageCopy(ClipboardStore& store, const ClipboardLimits& limits, Date copiedAt) {
    // A memory pasteboard holding a single item of type public.png, as a copy from another app
    // would leave it.
    MemoryPasteboard board;
    PasteboardItem item;
    item.setData("public.png", landscapePNG());
    board.copy({item});
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    // Capture is turned on in fresh in-memory defaults, apart from the gallery's own preferences.
    preferences.setEnabled(true);
    const auto snapshot = ClipboardSnapshot::take(board, "", "", preferences, copiedAt);
    // Without a snapshot the image is left out and seeding goes on with the other copies.
    if (!snapshot) {
        std::fputs("kivo-gallery: the picture was not taken as an image copy\n", stderr);
        return;
    }
    const ClipboardPreparation prepared = ClipboardPreparation::prepare(*snapshot, {});
    // The prepared entry, payload and thumbnail are saved at the same copy time as the other
    // copies.
    store.save(prepared.entry, prepared.payload, prepared.thumbnail, limits, copiedAt);
}

void seed(const std::filesystem::path& file) {
    ClipboardStore store(file);
    // Wide limits: the oldest seeded copy is nine days old against 3650 days, ten copies against
    // 10,000, and one PNG against 1 << 30 bytes.
    const ClipboardLimits limits{.retentionDays = 3650, .bytes = 1 << 30, .count = 10'000, .tokenLifetime = {}};
    for (const Copy& copy : copies()) {
        const Date copiedAt = galleryNow - copy.before;
        if (copy.kind == ClipboardKind::image) {
            saveImageCopy(store, limits, copiedAt);
            continue;
        }
        // File copies become a file URL payload; text and link copies both become text payloads.
        const ClipboardPayload payload = copy.kind == ClipboardKind::file
                                             ? ClipboardPayload::files({Url::fileURL(copy.text)})
                                             : ClipboardPayload::text(copy.text);
        const std::string title =
            copy.kind == ClipboardKind::file ? std::filesystem::path(copy.text).filename().string() : copy.text;
        // Each entry gets a fresh random id; the text is kept alongside the title, and sourceApp
        // names the desktop entry whose icon the row can show.
        store.save(ClipboardEntry(Uuid::random(), title, copy.text, copy.kind, copy.sourceApp, "", copiedAt,
                                  copy.pinned, 0, {}),
                   payload, {}, limits, copiedAt);
    }
}

} // namespace

int renderClipboard(const ClipboardPicture& picture) {
    // The filter is parsed from its raw name; a name that does not parse fails the check below.
    const std::optional<ClipboardFilter> filter = fromRaw<ClipboardFilter>(picture.filter.toStdString());
    const QStringList states{"history", "loading", "onboarding", "empty", "start-error"};
    // Both checks come before the temporary folder exists, so exit code 2 leaves nothing to
    // remove.
    if (!filter || !states.contains(picture.state)) {
        std::fputs("kivo-gallery: unknown clipboard state or filter\n", stderr);
        return 2;
    }
    XdgIconProvider::useInstalledThemeWhenUnset();
    if (!picture.light) QGuiApplication::setPalette(darkPalette());
    // A flash time of 0 keeps the text cursor from blinking, so it looks the same in every grab.
    QGuiApplication::styleHints()->setCursorFlashTime(0);

    // A random id makes the folder unique, so concurrent renders never share a history file.
    const auto folder = std::filesystem::temp_directory_path() / ("kivo-gallery-" + Uuid::random().string());
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "history.sqlite";
    // Only the history state seeds copies; the other states start without them.
    if (picture.state == QLatin1String("history")) seed(file);

    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    // The onboarding picture is the only one shown with the clipboard turned off.
    preferences.setEnabled(picture.state != QLatin1String("onboarding"));
    ClipboardPreferencesSettings settings(preferences);
    // The clock stays at galleryNow, so the rows' relative times match the seeded ages.
    ManualClock clock(galleryNow);
    ManualScheduler scheduler(clock);
    ManualExecutor storeThread;
    ManualExecutor executor;
    ManualMainQueue main;
    const bool failsToOpen = picture.state == QLatin1String("start-error");
    ClipboardModel model(ClipboardModel::Services{
        .settings = settings,
        .storeThread = storeThread,
        .executor = executor,
        .main = main,
        .scheduler = scheduler,
        .clock = clock,
        .openStore = [failsToOpen](const std::filesystem::path& path) -> std::shared_ptr<ClipboardHistoryStore> {
            // The start-error picture makes every store open throw a storage error.
            if (failsToOpen) throw ClipboardError(ClipboardError::Case::storage);
            return std::make_shared<ClipboardStoreHandle>(path);
        },
        .defaultFile = [file] { return file; },
        .makeMonitor = {},
        .changeCount = {},
        .copy = {},
        .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
    });
    const auto settle = [&] {
        // Repeats until one pass over the store thread, the executor and the main queue runs
        // nothing, so work queued by other work also completes.
        while (storeThread.runAll() + executor.runAll() + main.drain() > 0) {
        }
    };
    // The loading picture never starts recording, so nothing opens the store.
    if (picture.state != QLatin1String("loading")) {
        model.recording().start(std::nullopt, false);
        settle();
    }
    model.open(ClipboardModel::Mode::paste, std::nullopt);
    settle();
    // Filter and query are set after the model opens, and settle lets their search finish before
    // anything is selected.
    model.list().setFilter(*filter);
    if (!picture.query.isEmpty()) model.list().setQuery(picture.query.toStdString());
    settle();
    // Finds the first listed entry whose title starts with the given text; names that match
    // nothing are skipped by the callers.
    const auto entryTitled = [&model](const QString& start) -> std::optional<Uuid> {
        for (const ClipboardEntry& entry : model.list().entries())
            if (QString::fromStdString(entry.title).startsWith(start)) return entry.id;
        return std::nullopt;
    };
    // After the view shows, so the list scrolls to the focus as it does when a user moves it.
    const auto focusAndPick = [&] {
        for (const QString& title : picture.pick)
            if (const auto id = entryTitled(title)) model.moves().select(*id, true, false);
        if (!picture.focus.isEmpty())
            if (const auto id = entryTitled(picture.focus))
                model.moves().select(*id, !picture.pick.isEmpty(), false);
        settle();
    };

    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    // Icons come from the installed theme and the desktop entries found through the environment,
    // which is where sourceApp names such as vim are looked up.
    XdgIconProvider iconProvider(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));
    ClipboardIcons icons(iconProvider);
    // The clock, UTC calendar and en_US locale give the same dates and wording on any machine.
    ClipboardView view(ClipboardView::Services{
        .model = model,
        .preferences = preferences,
        .icons = icons,
        .now = [&clock] { return clock.wallNow(); },
        .calendar = [] { return *Calendar::withTimeZone("UTC"); },
        .locale = [] { return Locale("en_US"); },
        .hasThumbnail = [&model](const Uuid& id) { return model.preview().hasThumbnail(id); },
    });

    MemoryAccessibilitySettings accessibility(false, false);
    // The QML reads clipboardView and showsClipboard from these properties, and the engine gets
    // the clipboard image providers before loading.
    QuickPanelWindow window(PanelContent{
        .properties = {{QStringLiteral("clipboardView"), QVariant::fromValue(static_cast<QObject*>(&view))},
                       {QStringLiteral("showsClipboard"), true}},
        .prepareEngine =
            [&icons, &model](QQmlEngine& engine) { addClipboardImageProviders(engine, model, &icons); },
        .accessibility = &accessibility,
        .onHeightChange = {},
    });
    int result = 0;
    if (!window.hasPresentationLayer()) {
        std::fputs("kivo-gallery: the clipboard view did not load\n", stderr);
        result = 1;
    } else {
        window.setAppearance({1, 0});
        // The panel is 880 wide and 540 tall plus a margin above and below; a 24-pixel margin
        // would make it 588.
        window.setFrame(QRectF(100, 100, 880, 540 + 2 * window.margin()), false);
        window.makeKeyAndOrderFront();
        // Gives the window time to show and lay out before rows are focused or picked.
        spin(900);
        if (!picture.focus.isEmpty() || !picture.pick.isEmpty()) {
            focusAndPick();
            spin(600);
        }
        // The menu opens only when a row is focused; if no historyList object is found, the
        // picture is taken without a menu.
        if (picture.menu && model.selecting().focusedID()) {
            if (auto* list = window.view().rootObject()->findChild<QObject*>(QStringLiteral("historyList")))
                QMetaObject::invokeMethod(list, "openMenu",
                                          Q_ARG(QVariant, QString::fromStdString(model.selecting().focusedID()->string())),
                                          // No point: beside the focused row.
                                          Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, QVariant()));
        }
        // Gives the menu or the final selection time to appear before the grab.
        spin(500);
        QImage image = window.view().grabWindow();
        if (picture.busyBackdrop) {
            // A failed backdrop check sets exit code 1, yet the picture is still composited and
            // written.
            if (!SeeThrough::report(image)) result = 1;
            image = SeeThrough::overBusyDesktop(image);
        }
        if (image.isNull() || !image.save(picture.outPath, "PNG")) {
            std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(picture.outPath));
            result = 1;
        } else {
            // Reports the file, its size, the name of the content the view shows and how many
            // entries the list holds.
            std::printf("%s: %d x %d, %s, %zu entries\n", qPrintable(picture.outPath), image.width(), image.height(),
                        QMetaEnum::fromType<ClipboardFrameShows::Content>().valueToKey(int(view.shownContent())),
                        model.list().entries().size());
        }
    }
    std::error_code ignored;
    // Removal errors land in ignored instead of throwing, so they never change the result.
    std::filesystem::remove_all(folder, ignored);
    return result;
}

} // namespace kivo::gallery
