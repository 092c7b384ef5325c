// Opening the panel as the user does, over the generated installation: the search model reads the
// command list again only after its folders changed, which an inotify watch tells. Counts the
// scans: none for openings with nothing installed in between, one per opening after an install.
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "FakeInstallation.h"
#include "Platform/Linux/InotifyFolderWatcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kivo;

struct Launcher {
    bench::Installation installation;
    std::atomic<std::size_t> scans{0};
    std::unique_ptr<InotifyFolderWatcher> watcher;
    MemoryBackends backends;
    std::unique_ptr<AppModel> app;

    Launcher() {
        std::vector<std::filesystem::path> folders;
        for (const Url& folder : installation.sources.applicationFolders) folders.emplace_back(folder.path());
        watcher = std::make_unique<InotifyFolderWatcher>(std::move(folders));
        backends.commandList = [this] {
            ++scans;
            return CommandIndex::system(installation.sources);
        };
        AppModel::Services services = backends.modelServices();
        services.sources.commandFolders = watcher.get();
        app = std::make_unique<AppModel>(std::move(services));
        app->search().reload();
        backends.settle();
    }

    void open() {
        app->search().panelDidOpen(std::nullopt);
        backends.settle();
        app->search().panelDidClose();
    }
};

// 100 openings with nothing installed in between: the opening's own work, no scan.
void BM_PanelOpenings(benchmark::State& state) {
    Launcher launcher;
    const std::size_t before = launcher.scans;
    for (auto _ : state) launcher.open();
    state.counters["scans"] = static_cast<double>(launcher.scans - before);
    state.counters["commands"] = static_cast<double>(launcher.app->search().commands().commandCount());
}

// An app installed before each opening: that opening reads the list again, once.
void BM_OpeningAfterInstall(benchmark::State& state) {
    Launcher launcher;
    const std::size_t before = launcher.scans;
    std::size_t installed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string number = std::to_string(installed++);
        kivo::test::FakeApp(std::filesystem::path("Applications") / ("Installed " + number + ".app"),
                            "com.example.installed" + number)
            .write(launcher.installation.folder.path());
        state.ResumeTiming();
        launcher.open();
    }
    state.counters["scans_per_opening"] =
        static_cast<double>(launcher.scans - before) / static_cast<double>(state.iterations());
    state.counters["commands"] = static_cast<double>(launcher.app->search().commands().commandCount());
}

} // namespace

BENCHMARK(BM_PanelOpenings)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpeningAfterInstall)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
