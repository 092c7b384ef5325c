// One keystroke in the launcher as the user feels it, without the assistant: the search model
// parses the typed values, searches 5,000 commands with the usage counts, merges and resolves the
// rows and applies them with the selection rule. Reports percentiles of single keystrokes, since
// a slow keystroke now and then is what the user notices.
#include "Kivo/App/AppModel.h"
#include "Kivo/App/MemoryBackends.h"
#include "KivoCore/Catalog/Catalog.h"
#include "TitleGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kivo;
using Kind = Command::Kind;
using Target = Command::Target;

constexpr std::size_t commandCount = 5'000;

constexpr std::array<std::string_view, 6> scriptableApps{"System", "Music", "Mail", "Notes", "Terminal", "Photos"};
constexpr std::array<std::string_view, 8> properties{"dark mode", "volume", "shuffle", "font size",
                                                     "line wrap", "appearance", "autosave", "zoom"};

Command capabilityCommand(std::size_t i) {
    const std::string app(scriptableApps[i % scriptableApps.size()]);
    const std::string name(properties[(i / scriptableApps.size()) % properties.size()]);
    std::string code = std::to_string(1000 + i % 1000);  // "p" and three digits: distinct per capability
    code[0] = 'p';
    const auto value = i % 2 ? Capability::Value::boolean() : Capability::Value::integer();
    const Capability capability({app, "org.example." + app, Url::fileURL("/Applications/" + app + ".app", true)},
                                name, std::nullopt, "", Capability::Operation::property({code}), value);
    return Command(capability.id(), capability.title(), Kind::capability, "", "", "",
                   Target::definition(ActionDefinition::capability(capability)), std::nullopt);
}

// The built-in catalog as the Mac scope has it, then generated apps and scripts, with every 25th
// command a scriptable-app capability.
std::vector<Command> commands() {
    std::vector<Command> list = Catalog::settings();
    const auto actions = Catalog::actions("/home/bench");
    list.insert(list.end(), actions.begin(), actions.end());
    bench::TitleGenerator generator;
    for (std::size_t i = list.size(); i < commandCount; ++i) {
        if (i % 25 == 7) {
            list.push_back(capabilityCommand(i / 25));
            continue;
        }
        const std::string title = generator.next();
        if (i % 3 == 0)
            list.emplace_back("app." + std::to_string(i), title, Kind::app, "", "Application", "",
                              Target::app(Url::fileURL("/Applications/" + std::to_string(i) + ".app", true)),
                              std::nullopt);
        else
            list.emplace_back("script." + std::to_string(i), title, Kind::action, "", "", "", Target::shell(title),
                              std::nullopt);
    }
    return list;
}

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

    Launcher() {
        const std::vector<Command> all = commands();
        backends.commandList = [all] { return CommandIndex(all); };
        app = std::make_unique<AppModel>(backends.modelServices());
        for (std::size_t i = 0; i < all.size(); i += 25)
            for (std::size_t run = 0; run < 1 + i % 7; ++run) app->usage().record(all[i].id(), true);
        model = &app->search();
        model->reload();
        backends.settle();
        model->panelDidOpen(std::nullopt);
        backends.settle();
    }
};

double percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

void BM_Keystroke(benchmark::State& state) {
    Launcher launcher;
    const std::vector<std::string> typed = keystrokes();
    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::size_t next = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::string& text = typed[next++ % typed.size()];
        const auto start = std::chrono::steady_clock::now();
        launcher.model->setQuery(text);
        // The clipboard lookup's hop back to the main thread belongs to the keystroke too.
        launcher.backends.mainQueue.drain();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        rows += launcher.model->rows().size();
    }
    state.counters["p50_us"] = percentile(samples, 0.50) * 1e6;
    state.counters["p99_us"] = percentile(samples, 0.99) * 1e6;
    state.counters["max_us"] = percentile(samples, 1.0) * 1e6;
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(samples.size());
    state.counters["keystrokes"] = static_cast<double>(samples.size());
}

} // namespace

BENCHMARK(BM_Keystroke)->UseManualTime()->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
