// The Files scope on a generated tree of 100,000 files: the initial index of the file-index
// library next to fd listing the same tree, and one name search on the index.
#include "KivoCore/Files/FileIndex.h"
#include "tests/Support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int folders = 1000;
constexpr int filesPerFolder = 100;

// Built once for all benchmarks: 1,000 folders of 100 empty files, names like a document folder's.
const kivo::test::TempFolder& tree() {
    static const auto folder = [] {
        auto temp = std::make_unique<kivo::test::TempFolder>();
        const char* stems[] = {"report", "invoice", "notes", "photo", "draft", "budget", "slides", "scan"};
        const char* extensions[] = {"pdf", "txt", "md", "jpg", "docx", "xlsx", "key", "png"};
        for (int f = 0; f < folders; ++f) {
            const auto dir = temp->path() / ("project-" + std::to_string(f));
            std::filesystem::create_directories(dir);
            for (int i = 0; i < filesPerFolder; ++i) {
                const int n = f * filesPerFolder + i;
                kivo::test::writeFile(dir / (std::string(stems[n % 8]) + "-" + std::to_string(n) + "." + extensions[(n / 8) % 8]), "");
            }
        }
        return temp;
    }();
    return *folder;
}

kivo::Url root() { return kivo::Url::fileURL(tree().path().string(), true); }

void BM_InitialIndex(benchmark::State& state) {
    root();
    for (auto _ : state) {
        kivo::FileIndex index({root()}, {}, std::nullopt);
        index.waitForInitialScan();
        benchmark::DoNotOptimize(index.rootCount());
    }
}
BENCHMARK(BM_InitialIndex)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FdListing(benchmark::State& state) {
    const std::string command = "fdfind --type f . '" + tree().path().string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("fdfind failed (is fd-find installed?)");
}
BENCHMARK(BM_FdListing)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_NameSearch(benchmark::State& state) {
    kivo::FileIndex index({root()}, {}, std::nullopt);
    index.waitForInitialScan();
    std::size_t hits = 0;
    for (auto _ : state) hits = index.filenameHits("report-54336.pdf", 16).size();
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
