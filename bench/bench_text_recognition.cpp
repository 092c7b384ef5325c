// Text recognition of a copied screenshot against the `tesseract` command on the same image, in one
// run: the command pays for loading its language data on every call, so the engine is compared
// both warm (as the recognition pass keeps it) and cold (a new engine per image). Both sides run
// the library on one thread (OMP_THREAD_LIMIT=1, which OpenMP reads when it loads, so the program
// starts itself again with it when it is not set), and the command is run directly, not through
// a shell.
#include "KivoClipboard/ClipboardTextRecognition.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Text.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
    bool succeeded = false;
    double cpuSeconds = 0;  // the child's user and system time
};

// Runs `arguments` (the program found on PATH) with this process's environment and its output
// dropped, and waits for it.
Finished run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return {};
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path dir = fs::temp_directory_path() / "kivo-bench-ocr";
        const std::vector<std::string> command{KIVO_SYSTEM_PYTHON, std::string(KIVO_FIXTURES) + "/make_ocr_images.py",
                                               dir.string(), "--screenshot"};
        if (!run(command).succeeded) {
            std::cerr << "could not render the screenshot with " << KIVO_FIXTURES << "/make_ocr_images.py\n";
            std::exit(1);
        }
        return dir;
    }();
    return path;
}

double processCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

kivo::Bytes screenshot() {
    std::ifstream in(folder() / "screenshot.png", std::ios::binary);
    return kivo::Bytes(std::istreambuf_iterator<char>(in), {});
}

void BM_RecognizeWarm(benchmark::State& state) {
    const auto image = screenshot();
    kivo::TesseractTextRecognizer recognizer;
    (void)kivo::ClipboardTextRecognition::text(image, recognizer, {});  // loads the language data
    std::size_t characters = 0;
    const double cpu = processCPUSeconds();
    for (auto _ : state) {
        const auto text = kivo::ClipboardTextRecognition::text(image, recognizer, {});
        characters = kivo::text::graphemeCount(text);
        benchmark::DoNotOptimize(text);
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["cpu_ms"] = (processCPUSeconds() - cpu) * 1e3 / double(state.iterations());
}

void BM_RecognizeCold(benchmark::State& state) {
    const auto image = screenshot();
    const double cpu = processCPUSeconds();
    for (auto _ : state) {
        kivo::TesseractTextRecognizer recognizer;
        benchmark::DoNotOptimize(kivo::ClipboardTextRecognition::text(image, recognizer, {}));
    }
    state.counters["cpu_ms"] = (processCPUSeconds() - cpu) * 1e3 / double(state.iterations());
}

void BM_TesseractCommand(benchmark::State& state) {
    const std::vector<std::string> command{"tesseract", (folder() / "screenshot.png").string(),
                                           (folder() / "command").string()};
    double cpu = 0;
    for (auto _ : state) {
        const Finished finished = run(command);
        if (!finished.succeeded) state.SkipWithError("the tesseract command failed");
        cpu += finished.cpuSeconds;
    }
    state.counters["cpu_ms"] = cpu * 1e3 / double(state.iterations());
    std::ifstream in(folder() / "command.txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    state.counters["characters"] = static_cast<double>(kivo::text::graphemeCount(kivo::text::trimmed(text)));
}

} // namespace

BENCHMARK(BM_TesseractCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecognizeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecognizeWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
int main(int argc, char** argv) {
    // OpenMP reads its limit once, when the library loads: set it for this process by starting again.
    if (const char* limit = std::getenv("OMP_THREAD_LIMIT"); !limit || std::strcmp(limit, "1") != 0) {
        setenv("OMP_THREAD_LIMIT", "1", 1);
        execv("/proc/self/exe", argv);
        std::cerr << "could not start again with OMP_THREAD_LIMIT=1: " << std::strerror(errno) << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
