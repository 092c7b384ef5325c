// What one copy costs on the way into the history: classifying a large photo copied from an image
// editor, preparing its entry (size, 320-pixel thumbnail), and a monitor pass with nothing new.
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <random>

using namespace kivo;

namespace {

// A 4000 × 3000 photo-like JPEG: gradients with noise, so it compresses like a camera picture.
const Bytes& photo() {
    static const Bytes bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        std::mt19937 random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = static_cast<int>(random() % 48);
                line[x] = qRgb((x / 16 + noise) % 256, (y / 12 + noise) % 256, ((x + y) / 28 + noise) % 256);
            }
        }
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return Bytes(data.begin(), data.end());
    }();
    return bytes;
}

struct Rig {
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryPasteboard board;
    Rig() {
        preferences.setEnabled(true);
        board.copy({PasteboardItem{{{"public.jpeg", photo()}}}});
    }
};

void BM_ClassifyJpegCopy(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        auto snapshot = ClipboardSnapshot::take(rig.board, "gimp", "GIMP", rig.preferences, {});
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["MB"] = static_cast<double>(photo().size()) / 1e6;
}
BENCHMARK(BM_ClassifyJpegCopy)->Unit(benchmark::kMillisecond);

void BM_PrepareJpegCopy(benchmark::State& state) {
    Rig rig;
    const auto snapshot = ClipboardSnapshot::take(rig.board, "gimp", "GIMP", rig.preferences, {}).value();
    for (auto _ : state) {
        auto prepared = ClipboardPreparation::prepare(snapshot, {});
        if (prepared.thumbnail.empty()) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareJpegCopy)->Unit(benchmark::kMillisecond);

class NoStore final : public ClipboardSink {
    void save(const ClipboardEntry&, const ClipboardPayload&, const Bytes&, const ClipboardLimits&, Date) override {}
    void prune(const ClipboardLimits&, Date) override {}
};

void BM_IdleMonitorPass(benchmark::State& state) {
    Rig rig;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    NoStore store;
    ClipboardMonitor monitor(rig.board, rig.preferences, store,
                             {scheduler, clock, executor, mainQueue, [] { return std::optional<RunningApplication>(); }, {}});
    monitor.start();
    scheduler.runDue();
    for (auto _ : state) {
        clock.advance(Seconds(0.25));
        scheduler.runDue();  // one pass: the count has not moved
    }
}
BENCHMARK(BM_IdleMonitorPass)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
