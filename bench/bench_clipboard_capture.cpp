// What one copy costs on the way into the history: classifying a large photo copied from an image
// editor, preparing its entry (size, 320-pixel thumbnail), and a monitor pass with nothing new; and
// a file manager's copy of 30,000 files through every stage: the reader's frame, the items, the
// snapshot, the preparation with its tags, the save with its search index, and the list's rows.
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "Kivo/ClipboardView/ClipboardRows.h"
#include "Platform/Linux/X11/ClipboardMimeTypes.h"

#include <QTemporaryDir>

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
    // Built on the first call and kept for the process. The fixed mt19937 seed makes the pixels
    // identical on every run.
    static const Bytes bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        std::mt19937 random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = static_cast<int>(random() % 48);
                // Each channel is its gradient plus noise in 0..47, wrapped by % 256. For example,
                // at x = 320 with noise 10, red is (20 + 10) % 256 = 30.
                line[x] = qRgb((x / 16 + noise) % 256, (y / 12 + noise) % 256, ((x + y) / 28 + noise) % 256);
            }
        }
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        // Copies the encoded JPEG out of the QByteArray into the library's Bytes type.
        return Bytes(data.begin(), data.end());
    }();
    return bytes;
}

// preferences is declared after defaults because it is constructed from it, and members are built
// in declaration order. The board holds one item with a single public.jpeg format carrying the
// photo.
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
    // Reports the photo's encoded size in megabytes (divided by 1e6) beside the timing.
    state.counters["MB"] = static_cast<double>(photo().size()) / 1e6;
}
BENCHMARK(BM_ClassifyJpegCopy)->Unit(benchmark::kMillisecond);

void BM_PrepareJpegCopy(benchmark::State& state) {
    Rig rig;
    // Taken once, outside the loop, so only the preparation is timed.
    const auto snapshot = ClipboardSnapshot::take(rig.board, "gimp", "GIMP", rig.preferences, {}).value();
    for (auto _ : state) {
        auto prepared = ClipboardPreparation::prepare(snapshot, {});
        // An empty thumbnail fails the run instead of timing a preparation that did no image work.
        if (prepared.thumbnail.empty()) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareJpegCopy)->Unit(benchmark::kMillisecond);

// Discards every save and prune, so a monitor pass does no storage work.
class NoStore final : public ClipboardSink {
    void save(const ClipboardEntry&, const ClipboardPayload&, const Bytes&, const ClipboardLimits&, Date) override {}
    void prune(const ClipboardLimits&, Date) override {}
};

// Time is driven by hand: each iteration moves the manual clock 0.25 s forward and runs whatever
// the scheduler has due by then. The board never changes, and the frontmost-application callback
// always reports none.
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
    // Runs anything that start has already made due, so that work falls outside the timed loop.
    scheduler.runDue();
    for (auto _ : state) {
        clock.advance(Seconds(0.25));
        scheduler.runDue();  // one pass: the count has not moved
    }
}
BENCHMARK(BM_IdleMonitorPass)->Unit(benchmark::kNanosecond);

// As a file manager writes them: one folder of photos, names of a usual length.
Bytes uriList(int files) {
    // Each line is 66 bytes: a 52-character prefix, 8 digits, ".jpg" and CRLF. So 30,000 files
    // give 1,980,000 bytes, numbered IMG_20240000 through IMG_20269999.
    std::string text;
    for (int i = 0; i < files; ++i) text += "file:///home/user/Pictures/2024/Holiday%20Crete/IMG_" + std::to_string(20240000 + i) + ".jpg\r\n";
    return bytesOf(text);
}

ClipboardReaderFrame fileFrame(int files) {
    ClipboardReaderFrame frame;
    // Pairs the URI list with the "copy" marker that the second format carries.
    frame.formats = {{"text/uri-list", uriList(files)}, {"x-special/gnome-copied-files", bytesOf("copy\n")}};
    return frame;
}

constexpr int manyFiles = 30'000;

// The app's side of one report: the frame taken off the reader's stream and its items.
void BM_FileCopyFrameAndItems(benchmark::State& state) {
    // Encoded once; the timed loop starts from these bytes.
    const Bytes stream = fileFrame(int(state.range(0))).encoded();
    for (auto _ : state) {
        // take receives the buffer by non-const reference, so each iteration works on its own copy
        // of the stream. That copy is timed too.
        Bytes buffer = stream;
        auto frame = ClipboardReaderFrame::take(buffer);
        auto items = ClipboardMimeTypes::items(frame->formats);
        // Every URI must become exactly one item; any other count marks the run as failed.
        if (items.size() != std::size_t(state.range(0))) state.SkipWithError("files lost");
        benchmark::DoNotOptimize(items);
    }
    state.counters["MB"] = double(stream.size()) / 1e6;
}
BENCHMARK(BM_FileCopyFrameAndItems)->Arg(manyFiles)->Unit(benchmark::kMillisecond);

struct FileRig {
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryPasteboard board;
    explicit FileRig(int files) {
        preferences.setEnabled(true);
        board.copy(ClipboardMimeTypes::items(fileFrame(files).formats));
    }
    // Every snapshot uses the same app and the fixed copiedAt, so repeated calls see identical
    // input.
    ClipboardSnapshot snapshot() const { return ClipboardSnapshot::take(board, "nautilus", "Files", preferences, copiedAt).value(); }
    static constexpr ClipboardEntry::Date copiedAt{std::chrono::seconds(1'700'000'000)};
};

// Wraps ClipboardTagger::tags as the preparation's tagging callback, forwarding every argument
// unchanged. Benchmarks that pass {} instead prepare without it.
ClipboardPreparation::Tagging realTagger() {
    return [](ClipboardKind kind, const std::string& text, const std::string& appName, const std::string& appID,
              const std::optional<Url>& source, const std::vector<Url>& files) {
        return ClipboardTagger::tags(kind, text, appName, appID, source, files);
    };
}

// On the main thread.
void BM_ClassifyFileCopy(benchmark::State& state) {
    FileRig rig(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rig.snapshot());
}
BENCHMARK(BM_ClassifyFileCopy)->Arg(manyFiles)->Unit(benchmark::kMillisecond);

void BM_PrepareFileCopy(benchmark::State& state) {
    const auto snapshot = FileRig(int(state.range(0))).snapshot();
    for (auto _ : state) {
        auto prepared = ClipboardPreparation::prepare(snapshot, realTagger());
        // The title must begin with the count and " files", e.g. "30000 files". Otherwise the
        // title itself becomes the error message.
        if (!prepared.entry.title.starts_with(std::to_string(state.range(0)) + " files")) state.SkipWithError(prepared.entry.title.c_str());
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareFileCopy)->Arg(manyFiles)->Unit(benchmark::kMillisecond);

// Saved into a store with its search index; each save is a new copy (its files in another folder).
void BM_SaveFileCopy(benchmark::State& state) {
    // The temporary folder and the history file inside it are removed when the benchmark returns.
    QTemporaryDir folder;
    ClipboardStore store(folder.filePath("history.sqlite").toStdString());
    // Limits far above one entry's size, so nothing is expected to be evicted while saving.
    const ClipboardLimits limits{.retentionDays = 3650, .bytes = 4'000'000'000, .count = 100'000, .tokenLifetime = {}};
    const auto prepared = ClipboardPreparation::prepare(FileRig(int(state.range(0))).snapshot(), realTagger());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClipboardEntry entry = prepared.entry;
        entry.id = Uuid::random();
        ClipboardPayload payload = prepared.payload;
        payload.items.front().front().data = bytesOf("file:///round/" + std::to_string(++round));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.save(entry, payload, {}, limits, FileRig::copiedAt));
    }
}
// Fixed at five iterations.
BENCHMARK(BM_SaveFileCopy)->Arg(manyFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// Read back when the entry is focused.
void BM_LoadFileCopyPayload(benchmark::State& state) {
    QTemporaryDir folder;
    ClipboardStore store(folder.filePath("history.sqlite").toStdString());
    const ClipboardLimits limits{.retentionDays = 3650, .bytes = 4'000'000'000, .count = 100'000, .tokenLifetime = {}};
    const auto prepared = ClipboardPreparation::prepare(FileRig(int(state.range(0))).snapshot(), realTagger());
    // Saved once, untimed; the id comes from the save's result.
    const Uuid id = store.save(prepared.entry, prepared.payload, {}, limits, FileRig::copiedAt).id;
    for (auto _ : state) benchmark::DoNotOptimize(store.payload(id).fileURLs());
}
BENCHMARK(BM_LoadFileCopyPayload)->Arg(manyFiles)->Unit(benchmark::kMillisecond);

// The row's second line, made for every row whenever the list changes.
void BM_FileCopyRowSubtitle(benchmark::State& state) {
    const auto prepared = ClipboardPreparation::prepare(FileRig(int(state.range(0))).snapshot(), {});
    // The home folder given is the /home/user prefix that every URI in the list starts with.
    for (auto _ : state) benchmark::DoNotOptimize(ClipboardRows::subtitle(prepared.entry, std::nullopt, std::string("/home/user")));
}
BENCHMARK(BM_FileCopyRowSubtitle)->Arg(manyFiles)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Created before any benchmark runs and kept until main returns, so every benchmark runs with
    // a Qt application object present.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
