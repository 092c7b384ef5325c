#include "Kivo/Runner/ToolTranslator.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

namespace {

constexpr std::string_view pactl = "/usr/bin/pactl";
constexpr std::string_view systemdInhibit = "/usr/bin/systemd-inhibit";
constexpr std::string_view timeoutTool = "/usr/bin/timeout";
constexpr std::string_view tail = "/usr/bin/tail";
constexpr std::string_view sleepTool = "/usr/bin/sleep";
constexpr std::string_view xset = "/usr/bin/xset";

// Decimal digits only, within [low, high]: the text goes on to another tool's command line.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
std::optional<ProcessCall> volume(const ProcessCall& call) {
    if (call.arguments.size() != 2 || call.arguments[0] != "-e") return std::nullopt;
    std::string_view script = call.arguments[1];
    if (!consume(script, "set volume ")) return std::nullopt;
    const bool output = consume(script, "output volume ");
    if (!output && !consume(script, "input volume ")) return std::nullopt;
    // The sound server sets the level alone; the unmute that goes with it is not carried over.
    if (output && script.ends_with(" without output muted")) script.remove_suffix(21);
    const std::optional<std::int64_t> percent = wholeNumber(script, 0, 100);
    if (!percent) return std::nullopt;
    const std::string level = std::to_string(*percent) + "%";
    if (output) return ProcessCall{std::string(pactl), {"set-sink-volume", "@DEFAULT_SINK@", level}};
    return ProcessCall{std::string(pactl), {"set-source-volume", "@DEFAULT_SOURCE@", level}};
}

// "[-d] -i -t SECONDS [-w PID]": an inhibitor lock held for the span, and, with a pid, only
// as long as that program runs, so that quitting Kivo releases it as on the other platform.
std::optional<ProcessCall> keepAwake(const ProcessCall& call) {
    bool display = false;
    std::optional<std::int64_t> seconds, pid;
    const auto& arguments = call.arguments;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& flag = arguments[at];
        if (flag == "-d") {
            display = true;
        } else if (flag == "-i") {
            // Idle sleep is what every lock below holds off.
        } else if ((flag == "-t" || flag == "-w") && at + 1 < arguments.size()) {
            auto& value = flag == "-t" ? seconds : pid;
            value = wholeNumber(arguments[++at], 1, flag == "-t" ? 86400 : INT32_MAX);
            if (!value) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!seconds) return std::nullopt;  // a hold without end is never asked for
    std::vector<std::string> translated{"--what=" + std::string(display ? "idle:sleep" : "sleep"), "--who=Kivo",
                                        "--why=Keep Awake", "--mode=block"};
    if (pid) {
        translated.insert(translated.end(), {std::string(timeoutTool), std::to_string(*seconds), std::string(tail),
                                             "--pid=" + std::to_string(*pid), "-f", "/dev/null"});
    } else {
        translated.insert(translated.end(), {std::string(sleepTool), std::to_string(*seconds)});
    }
    return ProcessCall{std::string(systemdInhibit), std::move(translated)};
}

std::optional<ProcessCall> displaySleep(const ProcessCall& call) {
    if (call.arguments != std::vector<std::string>{"displaysleepnow"}) return std::nullopt;
    return ProcessCall{std::string(xset), {"dpms", "force", "off"}};
}

} // namespace

std::optional<ProcessCall> ToolTranslator::translate(const ProcessCall& call) {
    if (call.executable == "/usr/bin/osascript") return volume(call);
    // Capturing to the clipboard needs a pipe, and no capture tool is common to every desktop.
    if (call.executable == "/usr/sbin/screencapture") return std::nullopt;
    if (call.executable == "/usr/bin/caffeinate") return keepAwake(call);
    if (call.executable == "/usr/bin/pmset") return displaySleep(call);
    return call;
}

} // namespace kivo
