// Scoring one prepared query against every prepared title, as the index does on each keystroke.
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTargetArena.h"
#include "AllocationCounter.h"
#include "TitleGenerator.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using kivo::MatchTargetArena;
using kivo::bench::allocations;
namespace FuzzyMatcher = kivo::FuzzyMatcher;

const char* const queries[] = {"sav", "sse", "exportpdf", "wifi"};

// Each size's arena is built on its first request and reused by all four queries, so preparing up
// to a million titles stays out of the scoring time; map entries never move, so the returned
// reference stays valid.
const MatchTargetArena& targets(std::size_t count) {
    static std::map<std::size_t, MatchTargetArena> cache;
    auto [it, inserted] = cache.try_emplace(count);
    if (inserted) {
        kivo::bench::TitleGenerator generator;
        for (const std::string& title : generator.titles(count)) it->second.add(title);
    }
    return it->second;
}

void BM_Score(benchmark::State& state) {
    const auto& all = targets(static_cast<std::size_t>(state.range(0)));
    // Indexed by the second benchmark argument, 0 to 3; the run's label shows the text itself.
    const char* text = queries[state.range(1)];
    const std::u32string query = FuzzyMatcher::prepare(text);
    std::size_t matches = 0;
    const std::size_t allocationsBefore = allocations.load();
    for (auto _ : state) {
        // Reset each pass so the counter reports a single pass; the summed scores go to
        // DoNotOptimize so the scoring cannot be dropped.
        matches = 0;
        long long sum = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (auto score = FuzzyMatcher::score(query, all[i])) {
                ++matches;
                sum += *score;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Only allocations made inside the timed loop count, averaged per pass; the query was prepared
    // before it.
    const std::size_t made = allocations.load() - allocationsBefore;
    state.SetLabel(text);
    // One item is one title scored: 100 passes over 1,000,000 titles report 100,000,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["allocs"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

void BM_PrepareTargets(benchmark::State& state) {
    kivo::bench::TitleGenerator generator;
    const auto titles = generator.titles(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A fresh arena each pass, so the time includes its growth from empty; the titles are
        // generated outside the loop.
        MatchTargetArena prepared;
        for (const std::string& title : titles) prepared.add(title);
        benchmark::DoNotOptimize(&prepared);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * titles.size()));
}

} // namespace

// Eight runs: two sizes times four queries.
BENCHMARK(BM_Score)->ArgsProduct({{10'000, 1'000'000}, {0, 1, 2, 3}})->ArgNames({"titles", "query"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareTargets)->Arg(10'000)->ArgName("titles")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
