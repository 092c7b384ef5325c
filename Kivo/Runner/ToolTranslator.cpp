/*
 * Rewrites calls built for the other platform's tools into calls of this desktop's tools,
 * returning an empty translation when there is no counterpart. translate(ProcessCall) dispatches
 * on the executable path to one parser per tool. Each parser accepts only exact argument shapes
 * and rejects anything else. Shell actions are matched against the catalog's fixed action strings.
 * Screenshots depend on the Desktop captured at construction: its names and installed check choose
 * the tool, and its in-process grab is the last resort.
 */
#include "Kivo/Runner/ToolTranslator.h"

#include "KivoCore/Catalog/Catalog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kivo {

namespace {

using Translated = ProcessStarter::Translated;

constexpr std::string_view pactl = "/usr/bin/pactl";
constexpr std::string_view systemdInhibit = "/usr/bin/systemd-inhibit";
constexpr std::string_view timeoutTool = "/usr/bin/timeout";
constexpr std::string_view tail = "/usr/bin/tail";
constexpr std::string_view sleepTool = "/usr/bin/sleep";
constexpr std::string_view xset = "/usr/bin/xset";
constexpr std::string_view systemctl = "/usr/bin/systemctl";
constexpr std::string_view xdgScreensaver = "/usr/bin/xdg-screensaver";

Translated one(ProcessCall call) { return Translated(std::vector<ProcessCall>{std::move(call)}); }

// Decimal digits only, within [low, high]: the text goes on to another tool's command line.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
    // Text longer than 18 characters is refused before parsing; from_chars takes no leading '+' or
    // spaces, and any trailing text fails the end check.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus for signed types, so this check keeps "-0" from passing
    // as 0.
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-') return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// "set volume output|input volume N", the output form perhaps ending in " without output muted".
// The alert volume has no counterpart in the sound server.
Translated volume(const ProcessCall& call) {
    // osascript is accepted only as exactly ["-e", script]; any other shape is left untranslated.
    if (call.arguments.size() != 2 || call.arguments[0] != "-e") return {};
    std::string_view script = call.arguments[1];
    if (!consume(script, "set volume ")) return {};
    const bool output = consume(script, "output volume ");
    if (!output && !consume(script, "input volume ")) return {};
    const bool unmute = output && script.ends_with(" without output muted");
    // 21 is the length of " without output muted"; e.g. "set volume output volume 40 without
    // output muted" leaves "40" and yields set-sink-volume 40% followed by set-sink-mute 0.
    if (unmute) script.remove_suffix(21);
    const std::optional<std::int64_t> percent = wholeNumber(script, 0, 100);
    if (!percent) return {};
    const std::string level = std::to_string(*percent) + "%";
    // Input volume maps to the default source; an input script ending in the unmute suffix keeps
    // it, so the number parse fails and nothing is run.
    if (!output) return one({std::string(pactl), {"set-source-volume", "@DEFAULT_SOURCE@", level}});
    Translated translated = one({std::string(pactl), {"set-sink-volume", "@DEFAULT_SINK@", level}});
    // The sound server keeps the mute apart from the level: clear it once the level is set.
    if (unmute) translated.calls.push_back({std::string(pactl), {"set-sink-mute", "@DEFAULT_SINK@", "0"}});
    return translated;
}

// "[-d] -i -t SECONDS [-w PID]": an inhibitor lock held for the span, and, with a pid, only
// as long as that program runs, so that quitting Kivo releases it as on the other platform.
Translated keepAwake(const ProcessCall& call) {
    bool display = false;
    std::optional<std::int64_t> seconds, pid;
    const auto& arguments = call.arguments;
    // Flags may come in any order; -t and -w take the next argument, and a -t or -w with nothing
    // after it falls to the else branch and rejects the call.
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& flag = arguments[at];
        if (flag == "-d") {
            display = true;
        } else if (flag == "-i") {
            // Idle sleep is what every lock below holds off.
        } else if ((flag == "-t" || flag == "-w") && at + 1 < arguments.size()) {
            auto& value = flag == "-t" ? seconds : pid;
            // Seconds must lie in 1..86400 and the pid in 1..INT32_MAX; a repeated flag overwrites
            // the earlier value.
            value = wholeNumber(arguments[++at], 1, flag == "-t" ? 86400 : INT32_MAX);
            if (!value) return {};
        } else {
            return {};
        }
    }
    if (!seconds) return {};  // a hold without end is never asked for
    std::vector<std::string> translated{"--what=" + std::string(display ? "idle:sleep" : "sleep"), "--who=Kivo",
                                        "--why=Keep Awake", "--mode=block"};
    if (pid) {
        // The lock lasts as long as its child: "-d -i -t 60 -w 1234" becomes systemd-inhibit
        // --what=idle:sleep ... /usr/bin/timeout 60 /usr/bin/tail --pid=1234 -f /dev/null, which
        // ends when pid 1234 exits or after 60 seconds, whichever comes first.
        translated.insert(translated.end(), {std::string(timeoutTool), std::to_string(*seconds), std::string(tail),
                                             "--pid=" + std::to_string(*pid), "-f", "/dev/null"});
    } else {
        translated.insert(translated.end(), {std::string(sleepTool), std::to_string(*seconds)});
    }
    return one({std::string(systemdInhibit), std::move(translated)});
}

ProcessCall displayOff() { return {std::string(xset), {"dpms", "force", "off"}}; }

Translated displaySleep(const ProcessCall& call) {
    if (call.arguments != std::vector<std::string>{"displaysleepnow"}) return {};
    return one(displayOff());
}

// Same case-insensitive whole-name match as the settings pages use: "gnome" matches "GNOME" but
// not "GNOME-Classic".
bool named(const std::vector<std::string>& desktops, std::string_view wanted) {
    return std::any_of(desktops.begin(), desktops.end(), [wanted](const std::string& desktop) {
        return std::equal(desktop.begin(), desktop.end(), wanted.begin(), wanted.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    });
}

} // namespace

ToolTranslator::Desktop ToolTranslator::Desktop::fromEnvironment() {
    Desktop desktop;
    // Entries of the colon-separated value are kept in order and empty ones dropped, so
    // "ubuntu::GNOME" gives {"ubuntu", "GNOME"}; an unset variable leaves names empty.
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) {
        std::string_view rest = current;
        while (!rest.empty()) {
            // find returns npos on the last entry; clamping to size makes that entry run to the
            // end, and the removal below then empties the rest.
            const auto colon = std::min(rest.find(':'), rest.size());
            if (colon > 0) desktop.names.emplace_back(rest.substr(0, colon));
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
    }
    // A tool counts as installed when this process may execute the file at that exact path.
    desktop.installed = [](const std::string& tool) { return ::access(tool.c_str(), X_OK) == 0; };
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to /Pictures.
    desktop.picturesFolder = std::filesystem::path(home && *home ? home : "/") / "Pictures";
    return desktop;
}

Translated ToolTranslator::translate(const ProcessCall& call) const {
    // Dispatch is by exact executable path; the same tool under any other path passes through
    // unchanged.
    if (call.executable == "/usr/bin/osascript") return volume(call);
    if (call.executable == "/usr/sbin/screencapture") return screenshot(call);
    if (call.executable == "/usr/bin/caffeinate") return keepAwake(call);
    if (call.executable == "/usr/bin/pmset") return displaySleep(call);
    // A command line of the other system means nothing here.
    if (call.executable == "/bin/sh") return {};
    return one(call);
}

Translated ToolTranslator::translate(const Command::Target::Shell& shell) const {
    using Actions = Catalog::ShellActions;
    const std::string& action = shell.commandLine;
    // Only the four known action strings translate; any other command line yields no calls.
    if (action == Actions::turnDisplayOff) return one(displayOff());
    if (action == Actions::sleep) return one({std::string(systemctl), {"suspend"}});
    if (action == Actions::startScreenSaver) return one({std::string(xdgScreensaver), {"activate"}});
    if (action == Actions::toggleMute) return one({std::string(pactl), {"set-sink-mute", "@DEFAULT_SINK@", "toggle"}});
    return {};
}

// "-i [-w] | -m", then "-T SECONDS", then "-c | -p", as the screenshot action builds them.
Translated ToolTranslator::screenshot(const ProcessCall& call) const {
    // Arguments are read strictly in order through `next`, which advances only on a match, so "-c
    // -m" or a trailing extra argument is rejected.
    enum class Mode { selection, window, screen } mode;
    std::size_t at = 0;
    const auto& arguments = call.arguments;
    auto next = [&](std::string_view flag) {
        if (at >= arguments.size() || arguments[at] != flag) return false;
        ++at;
        return true;
    };
    if (next("-m")) mode = Mode::screen;
    else if (next("-i")) mode = next("-w") ? Mode::window : Mode::selection;
    else return {};
    std::int64_t delay = 0;
    if (next("-T")) {
        if (at >= arguments.size()) return {};
        // A -T must be followed by a value from 1 to 60; "-T 0" rejects the whole call, while no
        // -T means no delay.
        const auto seconds = wholeNumber(arguments[at++], 1, 60);
        if (!seconds) return {};
        delay = *seconds;
    }
    bool clipboard;
    if (next("-c")) clipboard = true;
    else if (next("-p")) clipboard = false;
    else return {};
    if (at != arguments.size()) return {};

    const std::string seconds = std::to_string(delay);
    auto usable = [this](const char* tool) { return desktop_.installed && desktop_.installed(tool); };
    const bool gnome = usable(gnomeScreenshot), kde = usable(spectacle), xfce = usable(xfceScreenshooter);
    // The desktop's own tool first, then any of the three that is installed.
    const char* tool = named(desktop_.names, "GNOME") && gnome ? gnomeScreenshot
                       : named(desktop_.names, "KDE") && kde  ? spectacle
                       : named(desktop_.names, "XFCE") && xfce ? xfceScreenshooter
                       : gnome                                 ? gnomeScreenshot
                       : kde                                   ? spectacle
                       : xfce                                  ? xfceScreenshooter
                                                               : nullptr;
    std::vector<std::string> flags;
    // The tool is compared by pointer, which holds because `tool` was assigned from these same
    // constants.
    if (tool == gnomeScreenshot) {
        // Without a file name it saves where the desktop's screenshots go.
        if (mode != Mode::screen) flags.push_back(mode == Mode::window ? "-w" : "-a");
        if (delay > 0) flags.insert(flags.end(), {"-d", seconds});
        if (clipboard) flags.push_back("-c");
    } else if (tool == spectacle) {
        // In the background it saves to its own default folder or copies, without its window.
        flags = {"-b", mode == Mode::screen ? "-f" : mode == Mode::window ? "-a" : "-r"};
        // spectacle takes its delay in milliseconds, so -T 5 becomes -d 5000.
        if (delay > 0) flags.insert(flags.end(), {"-d", std::to_string(delay * 1000)});
        if (clipboard) flags.push_back("-c");
    } else if (tool == xfceScreenshooter) {
        flags.push_back(mode == Mode::screen ? "-f" : mode == Mode::window ? "-w" : "-r");
        if (delay > 0) flags.insert(flags.end(), {"-d", seconds});
        if (clipboard) flags.push_back("-c");
        else flags.insert(flags.end(), {"-s", desktop_.picturesFolder.string()});
    } else {
        // With no tool, only a whole-screen grab can run in-process, and only when the desktop
        // supplies one; selection and window modes report the message instead.
        if (mode != Mode::screen || !desktop_.grabScreen) return Translated::notRun(noScreenshotToolMessage);
        return Translated::doneHere([grab = desktop_.grabScreen, clipboard, delay](const std::string& title) {
            grab(clipboard, int(delay), title);
        });
    }
    return one({tool, std::move(flags)});
}

ProcessStarter::Translation ToolTranslator::translation() const {
    return {[this](const ProcessCall& call) { return translate(call); },
            [this](const Command::Target::Shell& shell) { return translate(shell); },
            {},
            {}};
}

} // namespace kivo
