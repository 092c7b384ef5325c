// Typing a query into the clipboard history over 10,000 entries, as the main thread feels it: the
// real controller over a real store file, the real presenter and the real QML view in a window.
// Each letter of the query starts a new search; the store's work runs untimed (it has its own
// thread in the app), and every hop that comes back to the main thread is timed from the moment it
// is handed over until the presenter and the list have applied it and the window has drawn the
// frame. Reports the longest such stall per keystroke; BM_ListItems and BM_Panes time the
// presenter's own builders. Needs a display; the basic render loop keeps layout and drawing on the
// main thread, where the stall is measured.
#include "BenchStats.h"
#include "ClipboardHistoryFile.h"
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/ClipboardView/ClipboardImageProviders.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "Kivo/Launcher/QmlTypes.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace kivo;
using bench::percentile;
using bench::threadSeconds;

namespace {

constexpr std::size_t entryCount = 10'000;

class RoomySettings final : public ClipboardModelSettings {
public:
    ClipboardLimits limits() const override {
        return {.retentionDays = 36'500, .bytes = std::int64_t(1) << 40, .count = 1'000'000, .tokenLifetime = {}};
    }
    std::string separator() const override { return "\n"; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    void setOnChange(std::function<void()>) override {}
};

long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// The history panel's content on a window, over the controller and presenter.
class HistoryWindow {
public:
    HistoryWindow() : file_(entryCount) {
        preferences_.setEnabled(true);
        model_ = std::make_unique<ClipboardModel>(ClipboardModel::Services{
            .settings = settings_,
            .storeThread = storeThread_,
            .executor = executor_,
            .main = main_,
            .scheduler = scheduler_,
            .clock = clock_,
            .openStore = [](const std::filesystem::path& path) -> std::shared_ptr<ClipboardHistoryStore> {
                return std::make_shared<ClipboardStoreHandle>(path);
            },
            .defaultFile = [this] { return file_.file(); },
            .makeMonitor = [](std::shared_ptr<ClipboardHistoryStore>) { return std::unique_ptr<ClipboardModelMonitor>(); },
            .changeCount = [] { return std::int64_t(0); },
            .copy = [](const ClipboardPayload&) { return true; },
            .fileExists = [](const std::string&) { return true; },
        });
        view_ = std::make_unique<ClipboardView>(ClipboardView::Services{
            .model = *model_,
            .preferences = preferences_,
            .icons = icons_,
            .now = [this] { return clock_.wallNow(); },
            .hasThumbnail = [this](const Uuid& id) { return model_->preview().hasThumbnail(id); },
            .home = std::string("/home/sam"),
        });
        model_->recording().start(std::nullopt, false);
        settleUntimed();
        model_->open(ClipboardModel::Mode::paste, std::nullopt);
        settleUntimed();

        registerQmlTypes();
        addClipboardImageProviders(engine_, *model_, &icons_);
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/ClipboardView.qml")));
        if (!component.isReady()) qFatal("%s", qPrintable(component.errorString()));
        content_.reset(component.createWithInitialProperties({{"view", QVariant::fromValue<QObject*>(view_.get())}}));
        if (!content_) qFatal("%s", qPrintable(component.errorString()));
        window_.resize(760, 540);
        auto* item = qobject_cast<QQuickItem*>(content_.get());
        item->setParentItem(window_.contentItem());
        item->setSize(QSizeF(760, 540));
        window_.show();
        // Until the first frames are drawn and the list has its rows.
        for (int i = 0; i < 50 && !window_.isExposed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        frame();
        frame();
    }

    ClipboardView& view() { return *view_; }
    ClipboardModel& model() { return *model_; }

    // Lets every hop run, the main thread's too, without timing any of it.
    void settleUntimed() {
        while (storeThread_.runAll() + executor_.runAll() + main_.drain() > 0) {
        }
    }

    // Draws one frame on this thread now: polish (the list's layout and new rows), sync, render.
    void frame() {
        window_.update();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window_, &request);
        QCoreApplication::sendPostedEvents();
    }

    // One hop on the main thread: until the list has applied it (the presenter's change, the
    // list model's signals and the list's layout with its new rows, which the frame's polish
    // runs), and until that frame is drawn (software rendering here, so it says little about a
    // real screen).
    struct Stall {
        double handled = 0;
        double applied = 0;
        double appliedCPU = 0;
        double drawn = 0;
        // The scheduler took the thread off its core on the way: on a busy machine that stall
        // holds other programs' time too.
        bool preempted = false;
    };

    // The main thread's part of one typed letter and the hops it leads to. The field's edit is
    // one stall; then, hop by hop, the store's work runs untimed and the main thread's apply of
    // what it handed over is timed together with the frame that shows it.
    struct Keystroke {
        Stall typing;
        Stall longestApply;
        int hops = 0;
        // Over the edit and every hop: the longest stall the scheduler left alone, and how many
        // stalls it did not.
        double quietLongest = 0;
        int preempted = 0;

        void count(const Stall& stall) {
            if (stall.preempted) ++preempted;
            else quietLongest = std::max(quietLongest, stall.applied);
        }
    };

    Keystroke type(const QString& text) {
        Keystroke result;
        result.typing = timed([&] { view_->setFieldText(text); });
        result.count(result.typing);
        while (true) {
            // The store thread's work (the search, then the preview and thumbnails it asks for).
            while (storeThread_.runAll() + executor_.runAll() > 0) {
            }
            if (main_.pendingCount() == 0) break;
            const Stall apply = timed([&] { main_.drain(); });
            ++result.hops;
            result.count(apply);
            if (apply.applied > result.longestApply.applied) result.longestApply = apply;
        }
        return result;
    }

private:
    // Times `work` and the frame after it; the frame's polish ends where the window says it has
    // animated, just before it syncs and draws.
    template <typename Work>
    Stall timed(Work&& work) {
        const long switches = involuntarySwitches();
        const double cpu = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point polished;
        double polishedCPU = 0;
        long polishedSwitches = switches;
        const auto connection = QObject::connect(
            &window_, &QQuickWindow::afterAnimating, &window_,
            [&] {
                polished = std::chrono::steady_clock::now();
                polishedCPU = threadSeconds();
                polishedSwitches = involuntarySwitches();
            },
            Qt::DirectConnection);
        work();
        const auto handled = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        QObject::disconnect(connection);
        const auto seconds = [&](auto to) { return std::chrono::duration<double>(to - start).count(); };
        return {seconds(handled), seconds(polished), polishedCPU - cpu, seconds(end), polishedSwitches != switches};
    }

    bench::ClipboardHistoryFile file_;
    RoomySettings settings_;
    ManualExecutor storeThread_;
    ManualExecutor executor_;
    ManualMainQueue main_;
    ManualClock clock_{StoredTime::date(1'700'000'000.0 + 60.0 * entryCount + 3600)};
    ManualScheduler scheduler_{clock_};
    MemoryUserDefaults defaults_;
    ClipboardPreferences preferences_{defaults_};
    MemoryIconProvider iconProvider_;
    ClipboardIcons icons_{iconProvider_};
    std::unique_ptr<ClipboardModel> model_;
    std::unique_ptr<ClipboardView> view_;
    QQmlEngine engine_;
    std::unique_ptr<QObject> content_;
    QQuickWindow window_;
};

// Made on first use and gone before the application object.
std::unique_ptr<HistoryWindow> shared;

HistoryWindow& history() {
    if (!shared) shared = std::make_unique<HistoryWindow>();
    return *shared;
}

// "invoice" letter by letter, each letter a new search over the whole history; then the field is
// cleared (untimed) for the next round.
void BM_TypeQuery(benchmark::State& state) {
    HistoryWindow& window = history();
    const QString query = QStringLiteral("invoice");
    std::vector<double> applies, applyCPU, handled, drawn, typings, typingsCPU, typingsDrawn, quiet;
    double rows = 0, stalls = 0, preempted = 0;
    for (auto _ : state) {
        double longest = 0;
        for (qsizetype length = 1; length <= query.size(); ++length) {
            const HistoryWindow::Keystroke keystroke = window.type(query.left(length));
            applies.push_back(keystroke.longestApply.applied);
            applyCPU.push_back(keystroke.longestApply.appliedCPU);
            handled.push_back(keystroke.longestApply.handled);
            drawn.push_back(keystroke.longestApply.drawn);
            typings.push_back(keystroke.typing.applied);
            typingsCPU.push_back(keystroke.typing.appliedCPU);
            typingsDrawn.push_back(keystroke.typing.drawn);
            quiet.push_back(keystroke.quietLongest);
            stalls += 1 + keystroke.hops;
            preempted += keystroke.preempted;
            longest = std::max({longest, keystroke.longestApply.applied, keystroke.typing.applied});
        }
        rows += double(window.model().list().entries().size());
        state.SetIterationTime(longest);
        state.PauseTiming();
        window.view().setFieldText(QString());
        window.settleUntimed();
        window.frame();
        state.ResumeTiming();
    }
    state.counters["apply_max_ms"] = percentile(applies, 1.0) * 1e3;
    state.counters["apply_p50_ms"] = percentile(applies, 0.5) * 1e3;
    state.counters["handled_p50_ms"] = percentile(handled, 0.5) * 1e3;
    state.counters["apply_cpu_max_ms"] = percentile(applyCPU, 1.0) * 1e3;
    state.counters["drawn_max_ms"] = percentile(drawn, 1.0) * 1e3;
    state.counters["drawn_p50_ms"] = percentile(drawn, 0.5) * 1e3;
    state.counters["typing_max_ms"] = percentile(typings, 1.0) * 1e3;
    state.counters["typing_p50_ms"] = percentile(typings, 0.5) * 1e3;
    state.counters["typing_cpu_max_ms"] = percentile(typingsCPU, 1.0) * 1e3;
    state.counters["typing_drawn_max_ms"] = percentile(typingsDrawn, 1.0) * 1e3;
    state.counters["quiet_max_ms"] = percentile(quiet, 1.0) * 1e3;
    state.counters["preempted_pct"] = 100 * preempted / stalls;
    state.counters["rows_at_end"] = rows / double(state.iterations());
}

// The presenter's part alone: building the list's items for the 100 results of "in".
void BM_ListItems(benchmark::State& state) {
    HistoryWindow& window = history();
    window.type(QStringLiteral("in"));
    for (auto _ : state) benchmark::DoNotOptimize(window.view().list()->items());
    state.counters["rows"] = double(window.model().list().entries().size());
    window.view().setFieldText(QString());
    window.settleUntimed();
}

// The detail pane's and the footer's maps, which every change of the focus or the list rebuilds.
void BM_Panes(benchmark::State& state) {
    HistoryWindow& window = history();
    window.type(QStringLiteral("in"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.view().panes()->detail());
        benchmark::DoNotOptimize(window.view().panes()->footer());
    }
    window.view().setFieldText(QString());
    window.settleUntimed();
}

} // namespace

int main(int argc, char** argv) {
    // Layout and drawing on the main thread, where the stall is measured.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_TypeQuery/entries:10000", BM_TypeQuery)
        ->UseManualTime()->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListItems/entries:10000", BM_ListItems)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Panes/entries:10000", BM_Panes)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
