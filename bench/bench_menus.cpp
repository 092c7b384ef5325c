// Reading a 300-item menu bar of a real Qt Widgets program through the accessibility bus, as the
// launcher does when it opens over an app. Needs an X display; starts its own session bus.
#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "tests/Support/AccessibilityBus.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

using namespace kivo;

namespace {

constexpr int generatedItems = 300;

struct Session {
    kivo::testing::AccessibilityBus bus;
    std::unique_ptr<AtspiAccessibility> ax;
    pid_t fixture = 0;
    std::size_t listed = 0;
};

// Ends the fixture and the buses when the program exits.
Session* session() {
    static Session owned;
    static Session* shared = [] {
        Session* s = &owned;
        if (const auto error = s->bus.start()) {
            std::cerr << "bench_menus: " << *error << "\n";
            return static_cast<Session*>(nullptr);
        }
        const auto record = std::filesystem::temp_directory_path() / "kivo-bench-menus.txt";
        s->fixture = s->bus.launch({MENU_FIXTURE, record.string(), "--items", std::to_string(generatedItems)},
                                   {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_QPA_PLATFORM=xcb"});
        s->ax = std::make_unique<AtspiAccessibility>();
        kivo::testing::pollUntil(std::chrono::seconds(20), [&] { return s->ax->checkTrust(); });
        kivo::testing::pollUntil(std::chrono::seconds(20), [&] {
            s->listed = MenuReader::commands(*s->ax, s->fixture, "bench").size();
            return s->listed >= generatedItems;
        });
        return s;
    }();
    return shared;
}

void BM_ReadMenuBar(benchmark::State& state) {
    Session* s = session();
    if (!s || s->listed < generatedItems) {
        state.SkipWithError("the fixture's menus could not be read (is there an X display?)");
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        auto commands = MenuReader::commands(*s->ax, s->fixture, "bench");
        items = commands.size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReadMenuBar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
