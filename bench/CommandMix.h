/*
 * commands() lays out a list of count_ commands, optionally after the catalog. It interleaves
 * capability commands built by capability() with generated app and menu-item commands and, without
 * the catalog, occasional built-in actions. capability(i) maps an index to an app (named by
 * appName) and to a slot that fixes its name, container, value type and code, so capability i is
 * the same wherever it is built. usage() gives run counts to a fixed subset of a list, and
 * MixArguments reads sizes and share from the command line before the benchmark library sees it.
 */
#pragma once
// A launcher's command list at any size, with a chosen share of scriptable-app capabilities, for
// the index and keystroke benchmarks. On a machine with many scriptable apps most commands are
// capabilities (a few dozen per app), so that share is what decides how a keystroke scales.
// Deterministic: the same count and share give the same list everywhere.
#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/UsageCounts.h"
#include "TitleGenerator.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::bench {

class CommandMix {
public:
    // Capabilities per scriptable app, so the number of apps grows with the list.
    static constexpr std::size_t capabilitiesPerApp = 30;

    // share_ is expected between 0 and 1, as MixArguments enforces: 0 gives no capability command,
    // while 1 makes every generated command one.
    CommandMix(std::size_t count, double capabilityShare) : count_(count), share_(capabilityShare) {}

    // `withCatalog` puts the built-in settings panes and actions first, as the Mac scope has them;
    // otherwise every 100th command is a built-in action (keep awake, volume, screenshot).
    std::vector<Command> commands(bool withCatalog) const {
        std::vector<Command> list;
        list.reserve(count_);
        if (withCatalog) {
            list = Catalog::settings();
            const auto actions = Catalog::actions("/home/bench");
            list.insert(list.end(), actions.begin(), actions.end());
        }
        TitleGenerator generator;
        std::size_t capabilities = 0;
        // The loop starts after the catalog entries, so they count toward count_; a catalog longer
        // than count_ leaves the list longer than asked.
        for (std::size_t i = list.size(); i < count_; ++i) {
            // Spread the capabilities evenly: command i is one when the running share falls behind.
            if (static_cast<double>(capabilities) < share_ * static_cast<double>(i + 1)) {
                list.push_back(capabilityCommand(capabilities++));
            } else if (!withCatalog && i % 100 == 11) {
                list.push_back(actionCommand(i));
            } else {
                const std::string title = generator.next();
                // Every third generated command is an app with a bundle path; the rest are menu
                // items whose shell target is their own title.
                if (i % 3 == 0)
                    list.emplace_back("app." + std::to_string(i), title, Command::Kind::app, "", "Application", "",
                                      Command::Target::app(Url::fileURL("/Applications/" + std::to_string(i) + ".app", true)),
                                      std::nullopt);
                else
                    list.emplace_back("menu." + std::to_string(i), title, Command::Kind::menuItem, "", "", "",
                                      Command::Target::shell(title), std::nullopt);
            }
        }
        return list;
    }

    // Every 25th command has run, from once to 39 times.
    static UsageCounts usage(const std::vector<Command>& commands) {
        UsageCounts counts;
        // Indices 0, 25 and 50 get 1, 26 and 12 runs (50 % 39 = 11).
        for (std::size_t i = 0; i < commands.size(); i += 25) counts[commands[i].id()] = 1 + static_cast<std::int64_t>(i % 39);
        return counts;
    }

    static Capability capability(std::size_t i) {
        // Capability i belongs to app i / 30 at slot i % 30: i = 31 is app 1, slot 1.
        const std::size_t appIndex = i / capabilitiesPerApp;
        const std::size_t slot = i % capabilitiesPerApp;
        const std::string app = appName(appIndex);
        // Each app takes its own run of names, so apps share common names (dark mode, volume) but
        // not all of them.
        const std::size_t nameIndex = (slot * 7 + appIndex * 3) % names.size();
        std::string name(names[nameIndex]);
        std::optional<std::string> container;
        // Slots 1, 4, 7 and so on get a container, shifted by the app index so neighbouring apps
        // use different ones.
        if (slot % 3 == 1) container = std::string(containers[(appIndex + slot) % containers.size()]);
        std::optional<Capability::Value> value;
        // By slot % 5: 0 and 1 are booleans, 2 integers, 3 enumerations and 4 plain commands
        // without a value.
        switch (slot % 5) {
        case 0:
        case 1: value = Capability::Value::boolean(); break;
        case 2: value = Capability::Value::integer(); break;
        case 3: {
            const auto& choices = choiceSets[(appIndex + slot) % choiceSets.size()];
            std::vector<Capability::Enumerator> enumerators;
            // Choice sets are padded with empty strings, which end the list; enumerator codes are
            // e0, e1 and so on.
            for (std::size_t c = 0; c < choices.size() && !choices[c].empty(); ++c)
                enumerators.push_back({std::string(choices[c]), "e" + std::to_string(c)});
            value = Capability::Value::enumeration(std::move(enumerators));
            break;
        }
        default: break;  // a command without a value
        }
        char code[8];
        // slot is below 30, so the code runs from p000 to p029 and fits the buffer with its
        // terminator.
        std::snprintf(code, sizeof code, "p%03zu", slot);
        const std::string bundle = "org.example.app" + std::to_string(appIndex);
        // With a value the capability is a property addressed by the code; without one it is a
        // command coded cmnd plus the code, such as cmndp004 for slot 4.
        const auto operation = value ? Capability::Operation::property({code})
                                     : Capability::Operation::command(std::string("cmnd") + code, std::nullopt);
        return Capability({app, bundle, Url::fileURL("/Applications/" + app + ".app", true)}, name, container, "",
                          operation, value);
    }

private:
    static constexpr std::array<std::string_view, 40> appWords{
        "Photo", "Music", "Mail", "Note", "Text", "Code", "Sketch", "Movie", "Sound", "Book", "Chart", "Map", "Web",
        "Task", "Time", "Data", "Pixel", "Vector", "Word", "Sheet", "Slide", "Chat", "Cloud", "File", "Font", "Color",
        "Audio", "Video", "Script", "Print", "Scan", "Disk", "Net", "Mind", "Draw", "Paint", "Card", "Plan", "Game",
        "Clip"};
    static constexpr std::array<std::string_view, 16> appSuffixes{
        "Studio", "Pro", "Editor", "Manager", "Player", "Box", "Lab", "Desk", "Works", "Hub", "Kit", "Flow", "Pad",
        "Mate", "View", "Maker"};
    static constexpr std::array<std::string_view, 64> names{
        "dark mode", "volume", "shuffle", "repeat", "sound volume", "font size", "line wrap", "appearance", "autosave",
        "spell checking", "start delay", "show clock", "highlight colour", "tab width", "theme", "zoom",
        "show sidebar", "show toolbar", "full screen", "mute", "playback speed", "brightness", "contrast",
        "grid size", "snap to grid", "show rulers", "auto update", "notifications", "sync enabled", "quality",
        "output format", "sample rate", "window opacity", "show hidden files", "sort order", "view mode",
        "icon size", "preview enabled", "auto play", "loop", "captions", "language", "time zone", "date format",
        "unit system", "grammar checking", "smart quotes", "auto indent", "show line numbers", "cursor style",
        "scroll speed", "read only", "word count", "compact mode", "focus mode", "night shift", "battery saver",
        "low power mode", "download folder", "cache size", "history length", "default zoom", "page size",
        "print margins"};
    static constexpr std::array<std::string_view, 8> containers{"appearance preferences", "playback", "view settings",
                                                                "editor", "window", "general", "document", "track"};
    static constexpr std::array<std::array<std::string_view, 4>, 8> choiceSets{{
        {"light", "dark", "auto", ""},
        {"small", "medium", "large", ""},
        {"ask", "always", "never", ""},
        {"list", "icons", "columns", "gallery"},
        {"low", "high", "best", ""},
        {"soft wrap", "hard wrap", "none", ""},
        {"block", "bar", "underline", ""},
        {"ascending", "descending", "", ""},
    }};

    // Word and suffix together give 640 distinct names, and past that a round number is appended:
    // appIndex 41 is Music Pro, 645 is Code Studio 2.
    static std::string appName(std::size_t appIndex) {
        std::string name(appWords[appIndex % appWords.size()]);
        name += ' ';
        name += appSuffixes[(appIndex / appWords.size()) % appSuffixes.size()];
        if (const std::size_t round = appIndex / (appWords.size() * appSuffixes.size()); round > 0)
            name += ' ' + std::to_string(round + 1);
        return name;
    }

    // The capability's own id and title become the command's, so equal capability indices give
    // equal commands.
    static Command capabilityCommand(std::size_t i) {
        const Capability c = capability(i);
        return Command(c.id(), c.title(), Command::Kind::capability, "", "", "",
                       Command::Target::definition(ActionDefinition::capability(c)), std::nullopt);
    }

    static Command actionCommand(std::size_t i) {
        static constexpr std::array<std::string_view, 3> titles{"Keep Awake", "Set Volume", "Capture Selection"};
        // Titles cycle by hundreds: 11 is Keep Awake, 111 Set Volume, 211 Capture Selection; from
        // 311 on the index is appended so repeated titles stay distinct.
        std::string title(titles[i / 100 % titles.size()]);
        if (i > 300) title.append(" ").append(std::to_string(i));
        // Screenshot is the starting definition and stays for the third title of each cycle; the
        // other two replace it below.
        ActionDefinition definition = ActionDefinition::screenshot(ScreenshotMode::selection, ScreenshotDestination::clipboard);
        if (i / 100 % 3 == 0) definition = ActionDefinition::keepAwake(i % 2 ? AwakeScope::mac : AwakeScope::macAndDisplay);
        else if (i / 100 % 3 == 1) definition = ActionDefinition::setVolume(VolumeChannel::output);
        return Command("action." + std::to_string(i), title, Command::Kind::action, "", "", "",
                       Command::Target::definition(std::move(definition)), std::nullopt);
    }

    // count_ is the list length commands() fills to; share_ is the fraction of positions given to
    // capabilities.
    std::size_t count_;
    double share_;
};

// The sizes and share a benchmark runs, from its own arguments: --commands=1000,5000 and
// --capabilities=0.6 (the share of capability commands). Removes them from argv so the rest goes
// to the benchmark library.
struct MixArguments {
    // Used unless --commands= replaces them.
    std::vector<std::size_t> counts{1'000, 5'000, 20'000, 100'000};
    double capabilityShare = 0.6;

    MixArguments(int& argc, char** argv) {
        // kept counts the argv entries passed on; argv[0] stays in place.
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg(argv[i]);
            if (arg.starts_with("--commands=")) {
                counts.clear();
                std::string_view rest = arg.substr(std::strlen("--commands="));
                while (!rest.empty()) {
                    // Each comma-separated item must be a positive number. An empty item, as in
                    // 5,,6, fails, while a trailing comma just ends the loop.
                    const std::size_t comma = rest.find(',');
                    const std::string_view item = rest.substr(0, comma);
                    std::size_t value = 0;
                    if (std::from_chars(item.data(), item.data() + item.size(), value).ec != std::errc() || value == 0)
                        fail(arg);
                    counts.push_back(value);
                    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                }
                // --commands= with nothing after it leaves the list empty and fails.
                if (counts.empty()) fail(arg);
            } else if (arg.starts_with("--capabilities=")) {
                char* end = nullptr;
                const std::string value(arg.substr(std::strlen("--capabilities=")));
                capabilityShare = std::strtod(value.c_str(), &end);
                // The whole text must parse as a number from 0 to 1 inclusive.
                if (end == value.c_str() || *end != '\0' || capabilityShare < 0 || capabilityShare > 1) fail(arg);
            } else {
                // Unrecognised arguments move down over the removed ones and keep their order.
                argv[kept++] = argv[i];
            }
        }
        // The library then sees only the kept arguments.
        argc = kept;
    }

private:
    [[noreturn]] static void fail(std::string_view arg) {
        std::fprintf(stderr, "bad argument %.*s (--commands=N[,N...], --capabilities=SHARE between 0 and 1)\n",
                     static_cast<int>(arg.size()), arg.data());
        // Exit status 2 stops the program before any benchmark runs.
        std::exit(2);
    }
};

} // namespace kivo::bench
