// The local search as it runs on every keystroke: one index of apps, menu-like titles,
// scriptable-app capabilities and built-in actions, searched with the user's usage counts, at
// several sizes. Arguments: --commands=N[,N...] (default 1000,5000,20000,100000) and
// --capabilities=SHARE (default 0.6), then the usual benchmark flags. Time is wall time; CPU is the
// whole process's, so work handed to other threads would show there.
#include "KivoCore/Commands/CommandIndex.h"
#include "AllocationCounter.h"
#include "CommandMix.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kivo;
using kivo::bench::allocations;

struct Fixture {
    std::vector<Command> commands;
    CommandIndex index;
    // Matched to the entries once, as the search model does until the counts change.
    CommandIndex::Usage usage;
};

const Fixture& fixture(std::size_t count, double share) {
    static std::map<std::size_t, std::unique_ptr<Fixture>> cache;
    auto& slot = cache[count];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        slot->commands = bench::CommandMix(count, share).commands(false);
        slot->index = CommandIndex(slot->commands);
        slot->usage = slot->index.usage(bench::CommandMix::usage(slot->commands));
    }
    return *slot;
}

const char* const queries[] = {"", "s", "sav", "export pdf", "turn dark mode on", "keep awake for 2 hours", "wifi", "tu", "set"};

void search(benchmark::State& state, std::size_t count, double share, const char* query) {
    const Fixture& f = fixture(count, share);
    std::size_t hits = 0;
    const std::size_t allocationsBefore = allocations.load();
    for (auto _ : state) {
        auto result = f.index.search(query, f.usage, 8);
        hits = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    const std::size_t made = allocations.load() - allocationsBefore;
    state.SetLabel(std::string("\"") + query + "\"");
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["allocs"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

// As the app builds it: the freshly read list is moved into the index. Copying the list and
// freeing the previous index are not the build's work, so they stay outside the timing.
void build(benchmark::State& state, std::size_t count, double share) {
    const std::vector<Command>& commands = fixture(count, share).commands;
    std::optional<CommandIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        index.reset();
        std::vector<Command> list = commands;
        state.ResumeTiming();
        index.emplace(std::move(list));
        benchmark::DoNotOptimize(&*index);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bench::MixArguments mix(argc, argv);
    for (std::size_t count : mix.counts) {
        const std::string size = "/commands:" + std::to_string(count);
        for (std::size_t q = 0; q < std::size(queries); ++q) {
            benchmark::RegisterBenchmark(("BM_Search" + size + "/query:" + std::to_string(q)).c_str(), search, count,
                                         mix.capabilityShare, queries[q])
                ->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
                ->MeasureProcessCPUTime()->UseRealTime();
        }
        benchmark::RegisterBenchmark(("BM_Build" + size).c_str(), build, count, mix.capabilityShare)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("capability_share", std::to_string(mix.capabilityShare));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
