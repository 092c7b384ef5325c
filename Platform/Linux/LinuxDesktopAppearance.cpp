/*
 * Reads and switches the desktop's dark appearance along one of two paths, which the constructor
 * picks once from the session's desktop names: Plasma reads kdeglobals and switches with
 * plasma-apply-colorscheme, and every other desktop uses gsettings get and set on the GNOME
 * interface schema. When neither tool is found, every call returns the stored missing-tool
 * message. On the gsettings path, setDark writes the colour scheme and then moves the GTK theme to
 * its counterpart where one is installed. It then reads the scheme back, because gsettings can
 * succeed without the value being kept.
 */
#include "Platform/Linux/LinuxDesktopAppearance.h"

#include "Platform/DesktopKeyFile.h"
#include "Platform/Linux/XdgDirectories.h"
#include "Platform/ToolRun.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace kivo {

namespace {

// Splits on the separator and drops empty pieces, so "a::b:" gives {"a", "b"}; std::min turns a
// missing separator into the end of the text.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const auto at = std::min(text.find(separator), text.size());
        if (at > 0) parts.emplace_back(text.substr(0, at));
        text.remove_prefix(std::min(at + 1, text.size()));
    }
    return parts;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// GVariant text of a string, as gsettings takes it.
std::string quoted(const std::string& text) {
    // Backslash-escapes quotes and backslashes inside single quotes: it's becomes 'it\'s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

constexpr const char* colorScheme = "color-scheme";
constexpr const char* gtkTheme = "gtk-theme";
constexpr const char* preferDark = "prefer-dark";
constexpr const char* defaultScheme = "default";

bool endsWithDark(const std::string& theme) { return lower(theme).ends_with("-dark"); }

// The first line a tool that succeeded still wrote to its error stream, without GLib's lead
// ("(process:4242): dconf-WARNING **: 09:58:42.320: "): gsettings exits 0 when dconf cannot be
// reached and says so only there.
std::string warningOf(const std::string& errorOutput) {
    const auto start = errorOutput.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    // Only the first non-blank line counts; with no newline, the npos length takes the rest of the
    // text.
    std::string line = errorOutput.substr(start, errorOutput.find('\n', start) - start);
    if (const auto lead = line.find("**: "); lead != std::string::npos) line.erase(0, lead + 4);
    const auto time = line.find(": ");
    // Drops a leading timestamp only when everything before the first ": " is digits, colons and
    // dots, so a message such as "Error: x" keeps its first word.
    if (time != std::string::npos && time > 0 && line.find_first_not_of("0123456789:.") > time) line.erase(0, time + 2);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

} // namespace

LinuxDesktopAppearance::Setup LinuxDesktopAppearance::Setup::fromEnvironment() {
    Setup setup;
    // An unset XDG_CURRENT_DESKTOP leaves desktopNames empty, which the constructor takes as not
    // Plasma.
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) setup.desktopNames = split(current, ':');
    setup.kdeglobals = XdgDirectories::configHome() / "kdeglobals";
    std::vector<std::filesystem::path> folders{XdgDirectories::home() / ".themes", XdgDirectories::dataHome() / "themes"};
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the default folders, and relative entries are
    // skipped.
    for (const auto& folder : split(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share", ':'))
        if (std::filesystem::path(folder).is_absolute()) folders.push_back(std::filesystem::path(folder) / "themes");
    // The folders are copied into the lambda; the error_code overload makes a folder that cannot
    // be read count as not installed instead of throwing.
    setup.gtkThemeInstalled = [folders](const std::string& theme) {
        std::error_code error;
        return std::any_of(folders.begin(), folders.end(), [&](const std::filesystem::path& folder) {
            return std::filesystem::is_directory(folder / theme / "gtk-3.0", error);
        });
    };
    return setup;
}

LinuxDesktopAppearance::LinuxDesktopAppearance(ProcessLauncher& launcher, Setup setup)
    : launcher_(launcher), setup_(std::move(setup)) {
    const bool plasma = std::any_of(setup_.desktopNames.begin(), setup_.desktopNames.end(),
                                    [](const std::string& name) { return name == "KDE"; });
    // Plasma apps follow their colour scheme only: the GNOME keys would change nothing they show.
    const char* program = plasma ? plasmaApplyColorscheme : gsettings;
    // Without a findProgram, the bare name is used as it stands, so a method is always chosen.
    if (auto found = setup_.findProgram ? setup_.findProgram(program) : std::optional<std::string>(program)) {
        executable_ = *found;
        method_ = plasma ? Method::plasma : Method::gsettings;
    } else {
        // method_ stays none, so isDark and setDark return this message.
        missing_ = std::string(program) + " is not installed";
    }
}

std::optional<std::string> LinuxDesktopAppearance::unquoted(const std::string& printed) {
    const auto first = printed.find_first_not_of(" \t\r\n");
    const auto last = printed.find_last_not_of(" \t\r\n");
    // Needs at least two characters with a quote at each end: "''" gives an empty string, while a
    // lone quote or unquoted text gives none.
    if (first == std::string::npos || last - first < 1 || printed[first] != '\'' || printed[last] != '\'')
        return std::nullopt;
    std::string text;
    for (std::size_t at = first + 1; at < last; ++at) {
        // A backslash keeps the next character as it is, unless that character is the closing
        // quote.
        if (printed[at] == '\\' && at + 1 < last) ++at;
        text += printed[at];
    }
    return text;
}

std::optional<std::string> LinuxDesktopAppearance::gtkCounterpart(
    const std::string& theme, bool dark, const std::function<bool(const std::string&)>& installed) {
    // GTK 3 carries Adwaita's dark variant inside itself, with no folder to look for.
    if (theme == "Adwaita" || theme == "Adwaita-dark") {
        const std::string wanted = dark ? "Adwaita-dark" : "Adwaita";
        return wanted == theme ? std::nullopt : std::optional(wanted);
    }
    if (!installed) return std::nullopt;
    if (dark) {
        // A theme that is already dark keeps its name; for "Arc", "Arc-dark" is tried before
        // "Arc-Dark".
        if (endsWithDark(theme)) return std::nullopt;
        for (const char* suffix : {"-dark", "-Dark"})
            if (installed(theme + suffix)) return theme + suffix;
        return std::nullopt;
    }
    if (!endsWithDark(theme)) return std::nullopt;
    // Drops the five characters of "-dark" in either case: "Arc-Dark" gives "Arc", which is used
    // only if it is installed.
    const std::string light = theme.substr(0, theme.size() - 5);
    return installed(light) ? std::optional(light) : std::nullopt;
}

LinuxDesktopAppearance::Value LinuxDesktopAppearance::get(const std::string& key) {
    const ToolRun run = ToolRun::run(launcher_, executable_, {"get", interfaceSchema, key}, toolTimeout);
    // A failed run, or output that is not one quoted string, yields no text and a problem to
    // report.
    if (!run.succeeded()) return {std::nullopt, "gsettings could not read " + key + ": " + run.failure()};
    if (auto text = unquoted(run.ended->output)) return {std::move(text), {}};
    return {std::nullopt, "gsettings gave no text for " + key};
}

LinuxDesktopAppearance::Written LinuxDesktopAppearance::set(const std::string& key, const std::string& text) {
    const ToolRun run = ToolRun::run(launcher_, executable_, {"set", interfaceSchema, key, quoted(text)}, toolTimeout);
    // Success still carries the first warning from the error stream, for setDark to quote.
    if (run.succeeded()) return {std::nullopt, warningOf(run.ended->errorOutput)};
    return {"gsettings could not set " + key + ": " + run.failure(), {}};
}

LinuxDesktopAppearance::Reading LinuxDesktopAppearance::plasmaIsDark() const {
    // Plasma writes the key only once the user picks a scheme; its default is light.
    const auto general = DesktopKeyFile::group(setup_.kdeglobals, "General");
    const std::string scheme = general ? DesktopKeyFile::value(*general, "ColorScheme") : std::string();
    // Any scheme name containing "dark" in any case counts as dark; a missing file, group or key
    // gives an empty name, so light.
    return lower(scheme).find("dark") != std::string::npos;
}

LinuxDesktopAppearance::Reading LinuxDesktopAppearance::isDark() {
    switch (method_) {
    case Method::none: return missing_;
    case Method::plasma: return plasmaIsDark();
    case Method::gsettings: break;
    }
    const Value scheme = get(colorScheme);
    if (!scheme.text) return scheme.problem;
    if (*scheme.text == preferDark) return true;
    // A desktop that predates the colour scheme shows dark through its theme alone.
    const Value theme = get(gtkTheme);
    // A gtk-theme read that fails counts as light rather than as a problem.
    return theme.text && endsWithDark(*theme.text);
}

std::optional<std::string> LinuxDesktopAppearance::setDark(bool dark) {
    if (method_ == Method::none) return missing_;
    if (method_ == Method::plasma) {
        const Reading now = plasmaIsDark();
        // plasmaIsDark only ever holds a bool, so std::get cannot throw; when the scheme already
        // matches, no tool runs.
        if (std::get<bool>(now) == dark) return std::nullopt;
        const ToolRun run = ToolRun::run(launcher_, executable_, {dark ? darkScheme : lightScheme}, toolTimeout);
        if (run.succeeded()) return std::nullopt;
        return std::string(plasmaApplyColorscheme) + " failed: " + run.failure();
    }
    const std::string wanted = dark ? preferDark : defaultScheme;
    const Written scheme = set(colorScheme, wanted);
    if (scheme.problem) return scheme.problem;
    // A gtk-theme that cannot be read is skipped, not reported; only a failed theme write stops
    // the switch.
    if (const Value theme = get(gtkTheme); theme.text) {
        if (auto counterpart = gtkCounterpart(*theme.text, dark, setup_.gtkThemeInstalled))
            if (auto problem = set(gtkTheme, *counterpart).problem) return problem;
    }
    // gsettings reports success even when its backend did not keep the value (dconf without a
    // session bus, say): read it back rather than claim a switch that did not happen.
    const Value kept = get(colorScheme);
    if (!kept.text) return kept.problem;
    if (*kept.text == wanted) return std::nullopt;
    // With no warning from the write, there is nothing of gsettings' own to quote.
    if (scheme.warning.empty()) return "the desktop did not keep the setting (is its settings service running?)";
    return "the desktop did not keep the setting (gsettings said: " + scheme.warning + ")";
}

} // namespace kivo
