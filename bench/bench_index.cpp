// The local search as it runs on every keystroke: one index of 10,000 commands (apps and menu-like
// titles, scriptable-app capabilities, built-in actions) searched with the user's usage counts.
#include "KivoCore/Commands/CommandIndex.h"
#include "AllocationCounter.h"
#include "TitleGenerator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace kivo;
using kivo::bench::allocations;
using Kind = Command::Kind;
using Target = Command::Target;

constexpr std::size_t commandCount = 10'000;

constexpr std::array<std::string_view, 8> scriptableApps{"System", "Music", "Mail", "Notes", "Terminal",
                                                          "Text Editor", "Photos", "Screen Saver"};
constexpr std::array<std::string_view, 16> properties{
    "dark mode", "volume", "shuffle", "repeat", "sound volume", "font size", "line wrap", "appearance",
    "autosave", "spell checking", "start delay", "show clock", "highlight colour", "tab width", "theme", "zoom"};
constexpr std::array<std::string_view, 6> containers{"appearance preferences", "playback", "view settings",
                                                     "editor", "window", "general"};

Capability capability(std::size_t i) {
    const std::string app(scriptableApps[i % scriptableApps.size()]);
    const std::string name(properties[(i / scriptableApps.size()) % properties.size()]);
    std::optional<std::string> container;
    if (i % 3 != 0) container = std::string(containers[i % containers.size()]);
    std::optional<Capability::Value> value;
    switch (i % 3) {
    case 0: value = Capability::Value::boolean(); break;
    case 1: value = Capability::Value::integer(); break;
    default: value = Capability::Value::enumeration({{"light", "lite"}, {"dark", "dark"}, {"auto", "auto"}});
    }
    std::string code = std::to_string(1000 + i % 1000);  // a distinct four-character code: "p" and three digits
    code[0] = 'p';
    return Capability({app, "org.example." + app, Url::fileURL("/Applications/" + app + ".app", true)}, name,
                      container, "", Capability::Operation::property({code}), value);
}

ActionDefinition definition(std::size_t i) {
    switch (i % 3) {
    case 0: return ActionDefinition::keepAwake(i % 2 ? AwakeScope::mac : AwakeScope::macAndDisplay);
    case 1: return ActionDefinition::setVolume(VolumeChannel::output);
    default: return ActionDefinition::screenshot(ScreenshotMode::selection, ScreenshotDestination::clipboard);
    }
}

// About 4% capabilities and 1% actions, scattered, with every 25th command used at some time.
struct Fixture {
    CommandIndex index;
    UsageCounts usage;

    Fixture() {
        bench::TitleGenerator generator;
        std::vector<Command> commands;
        commands.reserve(commandCount);
        const std::array<std::string_view, 3> actionTitles{"Keep Awake", "Set Volume", "Capture Selection"};
        for (std::size_t i = 0; i < commandCount; ++i) {
            if (i % 25 == 7) {
                const Capability c = capability(i / 25);
                commands.emplace_back(c.id(), c.title(), Kind::capability, "", "", "",
                                      Target::definition(ActionDefinition::capability(c)), std::nullopt);
            } else if (i % 100 == 11) {
                std::string title(actionTitles[i / 100 % actionTitles.size()]);
                if (i > 300) title.append(" ").append(std::to_string(i));
                commands.emplace_back("action." + std::to_string(i), title, Kind::action, "", "", "",
                                      Target::definition(definition(i / 100)), std::nullopt);
            } else {
                const std::string title = generator.next();
                commands.emplace_back("menu." + std::to_string(i), title, Kind::menuItem, "", "", "",
                                      Target::shell(title), std::nullopt);
            }
            if (i % 25 == 0 || i % 25 == 7) usage[commands.back().id()] = static_cast<std::int64_t>(i % 40);
        }
        index = CommandIndex(std::move(commands));
    }
};

const Fixture& fixture() {
    static const Fixture shared;
    return shared;
}

const char* const queries[] = {"", "s", "sav", "export pdf", "turn dark mode on", "keep awake for 2 hours", "wifi"};

void BM_Search(benchmark::State& state) {
    const Fixture& f = fixture();
    const char* query = queries[state.range(0)];
    std::size_t hits = 0;
    const std::size_t allocationsBefore = allocations.load();
    for (auto _ : state) {
        auto result = f.index.search(query, f.usage, 8);
        hits = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    const std::size_t made = allocations.load() - allocationsBefore;
    state.SetLabel(std::string("\"") + query + "\"");
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["allocs"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

void BM_Build(benchmark::State& state) {
    const std::vector<Command> commands = fixture().index.commands();
    for (auto _ : state) {
        CommandIndex index(commands);
        benchmark::DoNotOptimize(&index);
    }
}

} // namespace

BENCHMARK(BM_Search)->DenseRange(0, 6)->ArgName("query")->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
