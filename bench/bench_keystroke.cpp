// One keystroke in the launcher as the user feels it, without the assistant: the search model
// parses the typed values, searches the commands with the usage counts, merges and resolves the
// rows and applies them with the selection rule. Reports percentiles of single keystrokes, since
// a slow keystroke now and then is what the user notices. Arguments: --commands=N[,N...] (default
// 1000,5000,20000,100000) and --capabilities=SHARE (default 0.6), then the usual benchmark flags.
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "BenchStats.h"
#include "CommandMix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kivo;
using bench::percentile;
using bench::threadSeconds;

// What a user types, one keystroke at a time: every prefix of each query.
std::vector<std::string> keystrokes() {
    const char* const queries[] = {"keep awake for 2 hours", "export pdf", "sav",  "volume 40%",
                                   "turn dark mode on",      "wifi",       "calendar", "show recent documents",
                                   "screenshot in 5s",       "bluetooth"};
    std::vector<std::string> typed;
    for (std::string_view query : queries)
        for (std::size_t length = 1; length <= query.size(); ++length) typed.emplace_back(query.substr(0, length));
    return typed;
}

// The app's own model on the memory backends, so background work and time move only here.
struct Launcher {
    MemoryBackends backends;
    std::unique_ptr<AppModel> app;
    SearchModel* model = nullptr;

    Launcher(std::size_t count, double share) {
        const std::vector<Command> all = bench::CommandMix(count, share).commands(true);
        backends.commandList = [all] { return CommandIndex(all); };
        // Stored as the app keeps them, all at once: recording run by run rewrites every count each time.
        DefaultsValue::Dictionary counts;
        for (std::size_t i = 0; i < all.size(); i += 25)
            counts.emplace(all[i].id(), DefaultsValue(static_cast<std::int64_t>(1 + i % 7)));
        backends.defaults.set(std::string(UsageStore::defaultsKey), std::move(counts));
        app = std::make_unique<AppModel>(backends.modelServices());
        model = &app->search();
        model->reload();
        backends.settle();
        model->panelDidOpen(std::nullopt);
        backends.settle();
    }
};

void keystroke(benchmark::State& state, std::size_t count, double share) {
    Launcher launcher(count, share);
    const std::vector<std::string> typed = keystrokes();
    std::vector<double> samples;
    samples.reserve(1 << 16);
    // On a loaded machine the wall time of a keystroke includes waiting for a core; its CPU time
    // does not, so both are reported.
    std::vector<double> cpuSamples;
    cpuSamples.reserve(1 << 16);
    std::vector<std::vector<double>> cpuByText(typed.size());
    std::size_t next = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::size_t which = next++ % typed.size();
        const std::string& text = typed[which];
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        launcher.model->setQuery(text);
        // The clipboard lookup's hop back to the main thread belongs to the keystroke too.
        launcher.backends.mainQueue.drain();
        const auto end = std::chrono::steady_clock::now();
        cpuSamples.push_back(threadSeconds() - cpuStart);
        cpuByText[which].push_back(cpuSamples.back());
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        rows += launcher.model->results().rows().size();
    }
    state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
    state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
    state.counters["max_us"] = percentile(samples, 1.0) * 1e6;
    state.counters["cpu_p50_us"] = percentile(cpuSamples, 0.50) * 1e6;
    state.counters["cpu_p99_us"] = percentile(cpuSamples, 0.99) * 1e6;
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(samples.size());
    state.counters["keystrokes"] = static_cast<double>(samples.size());
    // The p99 is a handful of keystrokes out of the list, so name the slowest ones to show where to look.
    std::vector<std::pair<double, std::size_t>> slowest;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (!cpuByText[i].empty()) slowest.emplace_back(percentile(cpuByText[i], 0.5), i);
    std::ranges::sort(slowest, std::greater<>());
    std::fprintf(stderr, "slowest keystrokes at %zu commands (median CPU):", count);
    for (std::size_t k = 0; k < std::min<std::size_t>(slowest.size(), 5); ++k)
        std::fprintf(stderr, " \"%s\" %.0f us;", typed[slowest[k].second].c_str(), slowest[k].first * 1e6);
    std::fprintf(stderr, "\n");
}

} // namespace

int main(int argc, char** argv) {
    const bench::MixArguments mix(argc, argv);
    for (std::size_t count : mix.counts) {
        benchmark::RegisterBenchmark(("BM_Keystroke/commands:" + std::to_string(count)).c_str(), keystroke, count,
                                     mix.capabilityShare)
            ->UseManualTime()->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("capability_share", std::to_string(mix.capabilityShare));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
