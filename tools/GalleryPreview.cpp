#include "tools/GalleryPreview.h"

#include "Kivo/Async/QtMainQueue.h"
#include "Kivo/Async/QtScheduler.h"
#include "Kivo/Async/SerialExecutor.h"
#include "Kivo/Async/ThreadPoolExecutor.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Preview/QuickPreviewWindow.h"
#include "KivoClipboard/ClipboardStore.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/DesktopEntries.h"
#include "Platform/Linux/DirectoryBundle.h"
#include "Platform/Qt/Linux/XdgIconProvider.h"
#include "tools/GallerySupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace kivo::gallery {
namespace {

class FixedSettings final : public ClipboardModelSettings {
public:
    ClipboardLimits limits() const override { return {3650, 1 << 30, 10'000, {}}; }
    std::string separator() const override { return "\n"; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    void setOnChange(std::function<void()>) override {}
};

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The preview once it has shown its content and settled, saved to outPath; null when that failed.
QImage settledPicture(QuickPreviewWindow& window, const QString& outPath) {
    waitFor([&] { return window.hasContent() && window.view().isExposed(); });
    spin(800);
    const QImage picture = window.view().grabWindow();
    if (picture.isNull() || !picture.save(outPath, "PNG")) {
        std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(outPath));
        return {};
    }
    return picture;
}

Bytes drawnImage() {
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 800);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(220, 120, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 64, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Copied picture"));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// A short report: a title, some text and a chart on the first page, two plainer pages after.
bool writeSamplePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Quarterly report"));
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    const QRect page(QPoint(0, 0), writer.pageLayout().paintRectPixels(72).size());
    for (int number = 1; number <= 3; ++number) {
        if (number > 1) writer.newPage();
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(QFont(QStringLiteral("Sans"), number == 1 ? 26 : 18, QFont::Bold));
        painter.drawText(QRect(48, 48, page.width() - 96, 40), Qt::AlignLeft,
                         number == 1 ? QStringLiteral("Quarterly report") : QStringLiteral("Notes, part %1").arg(number - 1));
        painter.setFont(QFont(QStringLiteral("Sans"), 11));
        painter.drawText(QRect(48, 100, page.width() - 96, 120), Qt::TextWordWrap,
                         QStringLiteral("Sales grew in every region this quarter. The chart below compares the "
                                        "four regions with the quarter before; the notes that follow explain the "
                                        "figures and what we plan for the next quarter."));
        if (number == 1) {
            const QColor colours[] = {QColor(40, 90, 160), QColor(220, 120, 60), QColor(70, 150, 90), QColor(150, 80, 160)};
            const int heights[] = {180, 240, 130, 210};
            for (int bar = 0; bar < 4; ++bar)
                painter.fillRect(QRect(90 + bar * 110, 480 - heights[bar], 70, heights[bar]), colours[bar]);
            painter.setPen(QPen(QColor(90, 90, 90), 1));
            painter.drawLine(70, 480, page.width() - 70, 480);
        }
        painter.setFont(QFont(QStringLiteral("Sans"), 9));
        painter.setPen(QColor(120, 120, 120));
        painter.drawText(QRect(0, page.height() - 40, page.width(), 20), Qt::AlignCenter, QString::number(number));
    }
    return painter.end();
}

} // namespace

int renderFilePreview(const QString& filePath, bool samplePdf, const QString& outPath) {
    QTemporaryDir folder;
    QString path = filePath;
    if (samplePdf) {
        path = folder.filePath(QStringLiteral("Quarterly report.pdf"));
        if (!writeSamplePdf(path)) {
            std::fputs("kivo-gallery: could not write the sample PDF\n", stderr);
            return 1;
        }
    }
    if (path.isEmpty()) return 2;
    XdgIconProvider::useInstalledThemeWhenUnset();
    DirectoryBundle bundle(DirectoryBundle::executableDirectory());
    XdgIconProvider icons(bundle, DesktopEntries(DesktopEntries::Locations::fromEnvironment()));
    const Url url = Url::fileURL(QFileInfo(path).absoluteFilePath().toStdString());
    PreviewContent content = PreviewContent::load(url);
    QIcon icon;
    if (content.needsIcon()) icon = icons.iconForFile(url.path());
    QuickPreviewWindow window;
    window.display(PreviewItem{QString::fromStdString(url.lastPathComponent()), 0, 1, std::move(content), icon,
                               QUrl::fromLocalFile(QString::fromStdString(url.path()))});
    window.orderFront(QRectF(100, 100, 560, 440));
    const QImage picture = settledPicture(window, outPath);
    if (picture.isNull()) return 1;
    std::printf("%s: %d x %d, showing %s as %s\n", qPrintable(outPath), picture.width(), picture.height(),
                url.path().c_str(), QMetaEnum::fromType<QuickPreviewWindow::Kind>().valueToKey(int(window.kind())));
    return 0;
}

int renderImagePreview(const QString& imagePath, const QString& outPath) {
    Bytes image;
    if (imagePath.isEmpty()) {
        image = drawnImage();
    } else {
        QFile file(imagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kivo-gallery: cannot read %s\n", qPrintable(imagePath));
            return 1;
        }
        const QByteArray data = file.readAll();
        image.assign(data.begin(), data.end());
    }
    QTemporaryDir folder;
    const std::filesystem::path history = folder.filePath(QStringLiteral("history.sqlite")).toStdString();
    {
        ClipboardStore store(history);
        ClipboardPayload payload;
        payload.items.push_back({{"public.png", image}});
        const auto now = std::chrono::system_clock::now();
        store.save(ClipboardEntry(Uuid::random(), "Copied picture", "Copied picture", ClipboardKind::image, "", "", now,
                                  false, 0, {}),
                   payload, {}, FixedSettings().limits(), now);
    }

    FixedSettings settings;
    SerialExecutor storeThread;
    ThreadPoolExecutor executor;
    QtMainQueue main;
    QtScheduler scheduler;
    SystemClock clock;
    const std::filesystem::path runtime = folder.filePath(QStringLiteral("runtime")).toStdString();
    std::filesystem::create_directory(runtime);
    ClipboardModel model({
        .settings = settings,
        .storeThread = storeThread,
        .executor = executor,
        .main = main,
        .scheduler = scheduler,
        .clock = clock,
        .openStore = [](const std::filesystem::path& file) -> std::shared_ptr<ClipboardHistoryStore> {
            return std::make_shared<ClipboardStoreHandle>(file);
        },
        .defaultFile = [history] { return history; },
        .makeMonitor = {},
        .changeCount = {},
        .copy = {},
        .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
        .temporaryRoot = [runtime] { return runtime; },
    });
    QuickPreviewWindow window;
    std::vector<Url> shown;
    model.quickLook().onShow = [&](const std::vector<Url>& urls) {
        shown = urls;
        window.display(PreviewItem{QString::fromStdString(urls.front().lastPathComponent()), 0,
                                   static_cast<int>(urls.size()), PreviewContent::load(urls.front()), {}, {}});
        window.orderFront(QRectF(100, 100, 560, 440));
    };
    bool ready = false;
    model.recording().start(std::nullopt, false, [&ready] { ready = true; });
    if (!waitFor([&] { return ready; })) return 1;
    model.open(ClipboardModel::Mode::browse, std::nullopt);
    if (!waitFor([&] { return model.quickLook().canOpen(); })) {
        std::fputs("kivo-gallery: the history listed no image\n", stderr);
        return 1;
    }
    model.quickLook().toggle();
    if (!waitFor([&] { return !shown.empty(); })) {
        std::fprintf(stderr, "kivo-gallery: the preview did not open: %s\n", model.status().value_or("").c_str());
        return 1;
    }
    const QImage picture = settledPicture(window, outPath);
    if (picture.isNull()) return 1;
    std::printf("%s: %d x %d, showing %s\n", qPrintable(outPath), picture.width(), picture.height(),
                shown.front().path().c_str());
    model.stop();
    return 0;
}

} // namespace kivo::gallery
