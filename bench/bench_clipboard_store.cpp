// The clipboard store over a real history file of 10,000 generated entries: opening it (reading every
// row's metadata and building the index), a save that evicts the oldest entry at the count limit, a save
// of content already stored, and the payload fingerprint alone. BM_CrashSafety kills a writer process
// 1,000 times at random moments and checks the file after each kill.
#include "ClipboardHistoryFile.h"
#include "ClipboardHistoryGenerator.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/StoredTime.h"
#include "tests/Support/ClipboardCrashRun.h"
#include "tests/Support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace kivo;

namespace {

constexpr std::int64_t entryCount = 10'000;

ClipboardLimits limitsAtCount(std::int64_t count) {
    return {.retentionDays = 36'500, .bytes = std::int64_t(1) << 40, .count = count, .tokenLifetime = std::nullopt};
}

using bench::payloadOf;

using History = bench::ClipboardHistoryFile;

const History& history() {
    static const History shared(entryCount);
    return shared;
}

void BM_OpenHistory(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state) {
        ClipboardStore store(history().file());
        count = store.count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["entries"] = static_cast<double>(count);
}

// Each save is a new copy at the count limit: the oldest unpinned entry goes in the same transaction.
void BM_SaveWithEviction(benchmark::State& state) {
    test::TempFolder copy;
    const auto file = copy / "history.sqlite";
    std::filesystem::copy_file(history().file(), file);
    ClipboardStore store(file);
    const auto limit = static_cast<std::int64_t>(store.count());
    bench::ClipboardHistoryGenerator generator(0xfeed);
    const auto copies = generator.entries(static_cast<std::size_t>(state.max_iterations));
    std::size_t next = 0;
    for (auto _ : state) {
        ClipboardEntry entry = copies[next++ % copies.size()];
        entry.isPinned = false;
        entry.copiedAt = StoredTime::date(2'000'000'000.0 + static_cast<double>(next));
        store.save(entry, ClipboardPayload::text(entry.text + " #" + std::to_string(next)), {}, limitsAtCount(limit),
                   entry.copiedAt);
    }
    state.counters["entries"] = static_cast<double>(store.count());
}

// Content already stored: the fingerprint, one map lookup and the refreshed copy time; no payload encoding.
void BM_DuplicateSave(benchmark::State& state) {
    test::TempFolder copy;
    const auto file = copy / "history.sqlite";
    std::filesystem::copy_file(history().file(), file);
    ClipboardStore store(file);
    ClipboardEntry entry = bench::ClipboardHistoryGenerator().entries(1).front();
    const ClipboardPayload payload = payloadOf(entry);
    double second = 2'000'000'000.0;
    for (auto _ : state) {
        entry.copiedAt = StoredTime::date(second += 1);
        benchmark::DoNotOptimize(store.save(entry, payload, {}, limitsAtCount(entryCount), entry.copiedAt));
    }
    state.counters["entries"] = static_cast<double>(store.count());
    state.counters["payload_bytes"] = static_cast<double>(payload.byteCount());
}

void BM_Fingerprint(benchmark::State& state) {
    const ClipboardPayload payload = payloadOf(bench::ClipboardHistoryGenerator().entries(1).front());
    for (auto _ : state) benchmark::DoNotOptimize(ClipboardStore::fingerprint(payload));
    state.counters["payload_bytes"] = static_cast<double>(payload.byteCount());
}

void BM_CrashSafety(benchmark::State& state) {
    for (auto _ : state) {
        test::TempFolder folder;
        const auto report = test::runCrashKills(KIVO_CLIPBOARD_WRITER, folder / "Kivo/Clipboard/history.sqlite",
                                                static_cast<int>(state.range(0)), 0xc0ffee);
        state.counters["kills"] = report.kills;
        state.counters["saves"] = static_cast<double>(report.lastSaved);
        if (!report.failures.empty()) state.SkipWithError(report.failures.front().c_str());
    }
}

} // namespace

BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveWithEviction)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DuplicateSave)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Fingerprint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrashSafety)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
