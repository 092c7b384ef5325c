// The clipboard history's search index over 10,000 generated entries: building it, as the store does
// when it opens, and one search per keystroke of typed queries, as the history view asks while the user
// types (limit 100), with the launcher's strong match beside it. Reports percentiles of single searches,
// and the heap the index holds against the text it indexes.
#include "BenchStats.h"
#include "ClipboardHistoryGenerator.h"
#include "KivoClipboard/ClipboardSearchIndex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <unordered_map>

using namespace kivo;
using bench::percentile;

namespace {

constexpr std::size_t entryCount = 10'000;
constexpr std::size_t historyLimit = 100;

const std::vector<ClipboardEntry>& history() {
    static const std::vector<ClipboardEntry> entries = bench::ClipboardHistoryGenerator().entries(entryCount);
    return entries;
}

// Every prefix of each query, as typed.
std::vector<std::string> keystrokes() {
    const char* queries[] = {"meeting notes", "invoice total 2024", "https docs", "quarterly sales report", "qsr",
                             "cafe", "helo wrold", "password", "the quick brown fox", "report pdf", "kalozen",
                             "budget forecast final version"};
    std::vector<std::string> out;
    for (std::string_view query : queries) {
        for (std::size_t n = 1; n <= query.size(); ++n) out.emplace_back(query.substr(0, n));
    }
    return out;
}

void BM_Build(benchmark::State& state) {
    const auto& entries = history();
    for (auto _ : state) {
        ClipboardSearchIndex index;
        index.insert(std::span<const ClipboardEntry>(entries));
        // The first search sorts the vocabulary; it belongs to getting ready.
        benchmark::DoNotOptimize(index.search("a", ClipboardFilter::all, 1));
    }
    state.counters["entries"] = static_cast<double>(entries.size());
}

// Bytes in use on the heap, as glibc counts them (freed chunks it keeps are not counted).
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// What the index holds once the store has opened: its entries (the records it hands out, which are
// the store's only copy) and every structure built from them; `records_mb` is what the records
// alone take in a map of their own. The text is what it reads: titles, texts, recognised text and
// app names.
void BM_Heap(benchmark::State& state) {
    const auto& entries = history();
    double text = 0;
    for (const auto& entry : entries) {
        text += static_cast<double>(entry.title.size() + entry.text.size() + entry.sourceAppName.size() +
                                    entry.imageText.value_or("").size());
    }
    double held = 0, records = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double start = heapInUse();
        {
            std::unordered_map<Uuid, ClipboardEntry> copies;
            for (const auto& entry : entries) copies.emplace(entry.id, entry);
            records = heapInUse() - start;
        }
        malloc_trim(0);
        const double before = heapInUse();
        auto index = std::make_unique<ClipboardSearchIndex>();
        index->insert(std::span<const ClipboardEntry>(entries));
        benchmark::DoNotOptimize(index->search("a", ClipboardFilter::all, 1));
        held = heapInUse() - before;
    }
    state.counters["heap_mb"] = held / 1e6;
    state.counters["records_mb"] = records / 1e6;
    state.counters["text_mb"] = text / 1e6;
    state.counters["heap_per_text"] = held / text;
}

template <bool strong>
void BM_Keystroke(benchmark::State& state) {
    ClipboardSearchIndex index;
    for (const auto& entry : history()) index.insert(entry);
    const std::vector<std::string> typed = keystrokes();
    std::vector<double> samples;
    std::size_t next = 0, results = 0;
    for (auto _ : state) {
        const std::string& text = typed[next++ % typed.size()];
        const auto start = std::chrono::steady_clock::now();
        if constexpr (strong) {
            results += index.strongMatch(text) ? 1 : 0;
        } else {
            results += index.search(text, ClipboardFilter::all, historyLimit).size();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
    state.counters["p95_us"] = percentile(samples, 0.95) * 1e6;
    state.counters["max_us"] = percentile(samples, 1.0) * 1e6;
    state.counters["results"] = static_cast<double>(results) / static_cast<double>(samples.size());
}

} // namespace

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Heap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Keystroke, false)->Name("BM_Search")->UseManualTime()->MinTime(2.0)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Keystroke, true)->Name("BM_StrongMatch")->UseManualTime()->MinTime(2.0)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
