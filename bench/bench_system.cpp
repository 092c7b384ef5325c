// The Mac scope's command-list build as the search model runs it after its folders changed: scan
// the application folders, read every Info.plist and every scripting definition, build the index.
#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "KivoCore/Catalog/AppScan.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "FakeInstallation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kivo;
using kivo::bench::Installation;

// The installation is built on the first call and then shared by all three benchmarks, so its
// setup never falls inside a timed loop and every benchmark reads the same files.
const Installation& installation() {
    static const Installation shared;
    return shared;
}

void BM_System(benchmark::State& state) {
    const Installation& fixture = installation();
    std::size_t commands = 0;
    for (auto _ : state) {
        // Each iteration builds the whole index again from the same sources; only the last
        // iteration's command count is kept for the counter.
        auto index = CommandIndex::system(fixture.sources);
        commands = index.commands().size();
        // Passing the index's address to DoNotOptimize keeps the build from being dropped as
        // unused.
        benchmark::DoNotOptimize(&index);
    }
    state.counters["commands"] = static_cast<double>(commands);
}

void BM_InstalledApps(benchmark::State& state) {
    const Installation& fixture = installation();
    std::size_t apps = 0;
    for (auto _ : state) {
        auto found = AppScan::installedApps(fixture.sources);
        apps = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["apps"] = static_cast<double>(apps);
}

void BM_Capabilities(benchmark::State& state) {
    const Installation& fixture = installation();
    // The URL list is put together once, outside the timed loop: scriptable system apps first,
    // then one URL for each app the scan finds, so the loop times only the catalog's pass over
    // these URLs.
    std::vector<Url> urls = fixture.sources.scriptableSystemApps;
    for (const auto& app : AppScan::installedApps(fixture.sources)) {
        urls.push_back(app.target().getIf<Command::Target::App>()->url);
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        auto found = CapabilityCatalog::commands(urls);
        commands = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["commands"] = static_cast<double>(commands);
}

} // namespace

// Each benchmark runs five times, and only the aggregates across those runs are reported.
BENCHMARK(BM_System)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InstalledApps)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Capabilities)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
