// Text recognition of a copied screenshot against the `tesseract` command on the same image, in one
// run: the command pays for loading its language data on every call, so the engine is compared
// both warm (as the recognition pass keeps it) and cold (a new engine per image).
#include "KivoClipboard/ClipboardTextRecognition.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path dir = fs::temp_directory_path() / "kivo-bench-ocr";
        const std::string command = std::string(KIVO_SYSTEM_PYTHON) + " " + KIVO_FIXTURES + "/make_ocr_images.py " +
                                    dir.string() + " --screenshot";
        if (std::system(command.c_str()) != 0) {
            std::cerr << "could not render the screenshot: " << command << "\n";
            std::exit(1);
        }
        return dir;
    }();
    return path;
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
    for (auto _ : state) {
        const auto text = kivo::ClipboardTextRecognition::text(image, recognizer, {});
        characters = kivo::text::graphemeCount(text);
        benchmark::DoNotOptimize(text);
    }
    state.counters["characters"] = static_cast<double>(characters);
}

void BM_RecognizeCold(benchmark::State& state) {
    const auto image = screenshot();
    for (auto _ : state) {
        kivo::TesseractTextRecognizer recognizer;
        benchmark::DoNotOptimize(kivo::ClipboardTextRecognition::text(image, recognizer, {}));
    }
}

void BM_TesseractCommand(benchmark::State& state) {
    const std::string command = "tesseract " + (folder() / "screenshot.png").string() + " " +
                                (folder() / "command").string() + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the tesseract command failed");
    std::ifstream in(folder() / "command.txt");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    state.counters["characters"] = static_cast<double>(kivo::text::graphemeCount(kivo::text::trimmed(text)));
}

} // namespace

BENCHMARK(BM_TesseractCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecognizeCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecognizeWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
