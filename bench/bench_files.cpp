// The Files scope on a generated tree of 100,000 files (--files=N for another size, in folders of
// 100): the initial index of the file-index library next to fd listing the same tree, with the
// memory each holds, one name search on the index, and the assistant's file ranking up to its
// first batch request.
#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Files/CreationDates.h"
#include "KivoCore/Files/FileIndex.h"
#include "KivoCore/Files/FileRanker.h"
#include "Platform/Linux/SystemClock.h"
#include "tests/Support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

int folders = 1000;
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
        // A user's folders have long settled; folders changed within the last moments have their
        // files' creation dates read from the file system every time.
        std::this_thread::sleep_for(kivo::CreationDates::defaultSettle + std::chrono::seconds(1));
        return temp;
    }();
    return *folder;
}

double childCpuMilliseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

kivo::Url root() { return kivo::Url::fileURL(tree().path().string(), true); }

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Timed from creating the index until its scan is complete. Closing it is not indexing and is
// left out: the library's watcher takes up to a tenth of a second to notice it should end, which
// the app spends on a worker thread.
// `rssGrowthMB` is what the process's resident set grew by while the index was made, the index
// still alive: its own memory, the library's threads and code pages it touched first.
void BM_InitialIndex(benchmark::State& state) {
    root();
    double growth = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        const double before = residentMegabytes();
        const auto start = std::chrono::steady_clock::now();
        auto index = std::make_unique<kivo::FileIndex>(std::vector{root()}, std::vector<kivo::FileFolderAccess>{}, std::nullopt);
        index->waitForInitialScan();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(index->rootCount());
        state.PauseTiming();
        growth = std::max(growth, residentMegabytes() - before);
        index.reset();
        state.ResumeTiming();
    }
    state.counters["rssGrowthMB"] = growth;
    state.counters["files"] = folders * filesPerFolder;
}
BENCHMARK(BM_InitialIndex)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime()->MeasureProcessCPUTime();

// The CPU column counts only this process; fd's own CPU time is the "childCpuMs" counter and its
// largest resident set "fdMaxRssMB", as GNU time reports it (a child forked from this process
// would count this process's pages as its own until it execs).
void BM_FdListing(benchmark::State& state) {
    const std::string report = tree().path().string() + ".fd-time";
    const std::string command = "/usr/bin/time -f %M -o '" + report + "' fdfind --type f . '" +
                                tree().path().string() + "' > /dev/null";
    const double before = childCpuMilliseconds();
    double maxRss = 0;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("fdfind failed (are fd-find and time installed?)");
        double kilobytes = 0;
        std::ifstream(report) >> kilobytes;
        maxRss = std::max(maxRss, kilobytes / 1024.0);
    }
    std::filesystem::remove(report);
    state.counters["childCpuMs"] = (childCpuMilliseconds() - before) / static_cast<double>(state.iterations());
    state.counters["fdMaxRssMB"] = maxRss;
}
BENCHMARK(BM_FdListing)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_NameSearch(benchmark::State& state) {
    kivo::FileIndex index({root()}, {}, std::nullopt);
    index.waitForInitialScan();
    std::size_t hits = 0;
    for (auto _ : state) hits = index.filenameHits("report-54336.pdf", 16).size();
    state.counters["hits"] = static_cast<double>(hits);
}
// CPU time is the whole process's: the library searches on threads of its own.
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Answers at once, as a service next door would, and notes when the reading came back and when the
// first ranking request reached the transport (signed, body encoded).
class InstantService final : public kivo::HttpClient {
public:
    explicit InstantService(std::string reading) : reading_(std::move(reading)) {}

    kivo::HttpResponse send(const kivo::HttpRequest& request, std::stop_token) override {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex_);
        if (request.url.path() == "/v1/files/types") {
            readingAnswered_ = now;
            return {200, {}, kivo::bytesOf(reading_)};
        }
        if (!firstBatch_) firstBatch_ = now;
        ++batches_;
        return {200, {}, kivo::bytesOf(R"({"probabilities":{"c0":0.9},"usage":{"input_tokens":1,"output_tokens":1}})")};
    }

    void reset() {
        std::lock_guard lock(mutex_);
        firstBatch_.reset();
        batches_ = 0;
    }
    // From the reading's answer to the first batch leaving.
    double gapSeconds() const {
        std::lock_guard lock(mutex_);
        return firstBatch_ ? std::chrono::duration<double>(*firstBatch_ - readingAnswered_).count() : 0.0;
    }
    int batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::string reading_;
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point readingAnswered_{};
    std::optional<std::chrono::steady_clock::time_point> firstBatch_;
    int batches_ = 0;
};

// Readings of "invoice": weighted groups with folders; document types and folders without an
// interpretation; every file type of the tree but no folders (all 100,000 files qualify).
const char* const readings[] = {
    R"({"probabilities":{},"usage":{"input_tokens":1,"output_tokens":1},"interpretation":{"restriction":"broad",)"
    R"("extensions":["docx","pdf","txt","xlsx"],"includeFolders":true,"requiresRanking":true,"groups":[)"
    R"({"kind":"file","extensions":["pdf"],"weight":1.0},{"kind":"file","extensions":["docx","txt"],"weight":0.6},)"
    R"({"kind":"file","extensions":["xlsx"],"weight":0.3},{"kind":"folder","extensions":[],"weight":0.5}]}})",
    R"({"probabilities":{"document":0.9,"spreadsheet":0.6,"folder":0.7},"usage":{"input_tokens":1,"output_tokens":1}})",
    R"({"probabilities":{},"usage":{"input_tokens":1,"output_tokens":1},"interpretation":{"restriction":"uncertain",)"
    R"("extensions":["docx","jpg","key","md","pdf","png","txt","xlsx"],"includeFolders":false,"requiresRanking":true}})",
};

// Cold: a new index for every run, so every creation date is read from the file system (the
// index remembers them as it goes). Warm: one index whose creation dates were read into memory
// ahead, as the app does in the background once a scan is complete.
void BM_RankUntilFirstBatch(benchmark::State& state) {
    const bool warm = state.range(1) == 1;
    // What the remembered dates add to the heap, measured around the warming.
    std::size_t heapGrowth = 0;
    const auto makeIndex = [warm, &heapGrowth] {
        auto index = std::make_shared<kivo::FileIndex>(std::vector<kivo::Url>{root()}, std::vector<kivo::FileFolderAccess>{}, std::nullopt);
        index->waitForInitialScan();
        const std::size_t before = ::mallinfo2().uordblks;
        if (warm) index->warmCreationDates();
        heapGrowth = ::mallinfo2().uordblks - before;
        return index;
    };
    auto service = std::make_shared<InstantService>(readings[state.range(0)]);
    static const kivo::SystemClock clock;
    const std::array<std::uint8_t, 32> seed{1};
    const auto client = kivo::BackendClient::make(*kivo::Url::parse("https://ovix.example"), seed, std::nullopt, service, clock);
    auto index = makeIndex();
    std::size_t remembered = index->creationDates().size();
    std::size_t memory = index->creationDates().memoryBytes();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            index.reset();
            index = makeIndex();
            state.ResumeTiming();
        }
        const kivo::FileRanker ranker(client, index);
        service->reset();
        benchmark::DoNotOptimize(ranker.rank("invoice", {}).hits.size());
        state.SetIterationTime(service->gapSeconds());
    }
    state.counters["batches"] = service->batches();
    state.counters["datesInMemory"] = static_cast<double>(remembered);
    state.counters["memoryMB"] = static_cast<double>(memory) / 1e6;
    state.counters["heapGrowthMB"] = warm ? static_cast<double>(heapGrowth) / 1e6 : 0.0;
}
BENCHMARK(BM_RankUntilFirstBatch)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"reading", "warm"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--files=")) {
            const int files = std::atoi(argv[i] + std::strlen("--files="));
            if (files < filesPerFolder) {
                std::fprintf(stderr, "bench_files: --files needs a count of at least %d\n", filesPerFolder);
                return 2;
            }
            folders = files / filesPerFolder;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
