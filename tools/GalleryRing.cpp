#include "tools/GalleryRing.h"

#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Guide/HighlightRing.h"
#include "Kivo/Guide/HighlightRingPainter.h"
#include "KivoCore/Accessibility/AX.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemorySettingsApp.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryWorkspace.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace kivo::gallery {

namespace {

constexpr std::int32_t pid = 4100;
constexpr double screenHeight = 800;

class FrameWindow final : public RingWindow {
public:
    explicit FrameWindow(std::optional<Rect>& frame) : frame_(frame) {}
    void setFrame(const Rect& frame) override { frame_ = frame; }
    void orderFront() override {}
    void orderOut() override {}

private:
    std::optional<Rect>& frame_;
};

QRectF qt(const AXRect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

} // namespace

int renderRing(const QString& outPath) {
    MemoryAccessibility ax;
    MemorySettingsApp app(ax, pid);
    app.openPaneWindow({"Sound",
                        {{"Output volume"}, {"Balance"}, {"Input volume"},
                         {"Alert sound"}, {"Play feedback when volume is changed"}}});
    const auto pane = SettingsReader::openPane(ax, pid);
    if (!pane || pane->rows.size() < 2) return 1;

    ManualClock clock;
    ManualScheduler scheduler(clock);
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    MemoryWorkspace workspace;
    workspace.setRunningApplications({{"gnome-control-center", "Settings", pid, std::nullopt, true}});
    MemoryScreens screens({Screen{"gallery", {0, 0, 1000, screenHeight}, {0, 0, 1000, screenHeight}}});
    std::optional<Rect> ringFrame;
    HighlightRing ring({workspace, screens, clock, [&ringFrame] { return std::make_unique<FrameWindow>(ringFrame); }});
    const SettingsRowRef row = pane->rows[0].target().getIf<Command::Target::SettingsRow>()->row;
    auto task = GuideTask::make({scheduler, executor, mainQueue});
    ring.show(task, row, pid, [task] { task->finish(); });
    while (executor.runAll() + mainQueue.drain() > 0) {}
    if (!ringFrame) {
        std::fputs("kivo-gallery: the ring did not show\n", stderr);
        return 1;
    }

    // The pane as its app would draw it, in the top-left coordinates the reader gives.
    const double scale = 2;
    QImage image(QSize(1000, 300) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(246, 245, 244));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, 280, 300), QColor(235, 235, 237));
    painter.setPen(QColor(40, 40, 40));
    QFont title = painter.font();
    title.setPixelSize(18);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(300, 40, 600, 40), Qt::AlignVCenter, QString::fromStdString(pane->title));
    QFont body = title;
    body.setBold(false);
    body.setPixelSize(14);
    painter.setFont(body);
    for (const Command& command : pane->rows) {
        const SettingsRowRef& ref = command.target().getIf<Command::Target::SettingsRow>()->row;
        const auto rowFrame = AX::frame(ref.container);
        const auto textFrame = AX::frame(ref.element);
        if (!rowFrame || !textFrame) continue;
        painter.fillRect(qt(*rowFrame).adjusted(0, 1, 0, -1), Qt::white);
        painter.drawText(qt(*textFrame).adjusted(0, 0, 300, 0), Qt::AlignVCenter, QString::fromStdString(command.title()));
    }
    // The ring's window, flipped back from y-up coordinates.
    const QRectF window(ringFrame->x, screenHeight - ringFrame->y - ringFrame->height, ringFrame->width,
                        ringFrame->height);
    painter.drawImage(window, HighlightRingPainter::paint(window.size(), HighlightRing::glowMargin, scale));
    painter.end();
    if (!image.save(outPath, "PNG")) {
        std::fprintf(stderr, "kivo-gallery: could not write %s\n", qPrintable(outPath));
        return 1;
    }
    std::printf("%s: %d x %d\n", qPrintable(outPath), image.width(), image.height());
    return 0;
}

} // namespace kivo::gallery
