// Parsing runs on every keystroke on the main thread, so a long query must stay far below a frame.
#include "KivoCore/Actions/ParameterParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Twenty words touching every reader: spans, "and a half", clock times, percentages, toggles.
const std::string twentyWords =
    "keep awake for 1 hour and a half until 5:30 pm volume to forty percent in 90s dark mode off";

void BM_ParseTwentyWordQuery(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kivo::ParameterParser::parse(twentyWords));
}
BENCHMARK(BM_ParseTwentyWordQuery)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
