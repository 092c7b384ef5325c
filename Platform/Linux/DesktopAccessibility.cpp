/*
 * Reads the desktop's animation and high-contrast switches into Values, and waits for the places
 * that hold them to change. read() asks the Source's two lookups, and either lookup may be absent.
 * session() builds those lookups from a gsettings process run through the launcher and from the
 * kdeglobals file. changes() returns a waiting function that holds the inotify watcher through a
 * shared_ptr, so the watcher lives as long as the function.
 */
#include "Platform/Linux/DesktopAccessibility.h"

#include "Platform/DesktopKeyFile.h"
#include "Platform/Linux/InotifyFolderWatcher.h"
#include "Platform/Linux/StoppableWait.h"
#include "Platform/ToolRun.h"

#include <charconv>
#include <memory>

namespace kivo {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// True only when the whole trimmed text parses as a number equal to zero: "0" and " 0.0 " pass,
// while "", "abc" and "0x" fail because of the error or end checks.
bool isZero(const std::string& text) {
    double value = 1;
    const std::string number = trimmed(text);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() && value == 0;
}

} // namespace

DesktopAccessibility::Values DesktopAccessibility::read(const Source& source) {
    Values values;
    // An absent lookup and an unreadable key both give an empty string, which matches neither
    // "false" nor "true", so the switch stays off.
    auto gsetting = [&](const char* schema, const char* key) -> std::string {
        if (!source.gsetting) return {};
        return trimmed(source.gsetting(schema, key).value_or(""));
    };
    const std::optional<std::string> factor =
        source.kdeglobal ? source.kdeglobal("KDE", "AnimationDurationFactor") : std::nullopt;
    // Either desktop can turn motion reduction on: GNOME when enable-animations prints false, KDE
    // when AnimationDurationFactor is 0; a factor of 0.5 does not count.
    values.reduceMotion = gsetting(interfaceSchema, "enable-animations") == "false" || (factor && isZero(*factor));
    values.reduceTransparency = gsetting(a11yInterfaceSchema, "high-contrast") == "true";
    return values;
}

DesktopAccessibility::Source DesktopAccessibility::session(ProcessLauncher& launcher, std::optional<std::string> gsettings,
                                                           std::filesystem::path kdeglobals) {
    Source source;
    if (gsettings) {
        // The lambda keeps a reference to the launcher, so the launcher must outlive the returned
        // Source; the executable name is copied into the lambda.
        source.gsetting = [&launcher, gsettings = *gsettings](const std::string& schema,
                                                              const std::string& key) -> std::optional<std::string> {
            // A desktop without the schema has no such switch: gsettings fails and says so.
            const ToolRun run = ToolRun::run(launcher, gsettings, {"get", schema, key}, std::chrono::seconds(5));
            // A run that did not succeed reads as unset; the output is returned untrimmed, and
            // read() trims it.
            if (!run.succeeded()) return std::nullopt;
            return run.ended->output;
        };
    }
    // The kdeglobals lookup is set even without gsettings, and each call asks DesktopKeyFile for
    // the group again, so edits to the file are seen.
    source.kdeglobal = [kdeglobals = std::move(kdeglobals)](const std::string& group,
                                                            const std::string& key) -> std::optional<std::string> {
        const auto values = DesktopKeyFile::group(kdeglobals, group);
        if (!values || !values->contains(key)) return std::nullopt;
        return values->at(key);
    };
    return source;
}

std::function<bool(const std::stop_token&)> DesktopAccessibility::changes(const std::filesystem::path& configHome) {
    // dconf and the keyfile backend replace their files whole, in folders of their own; Plasma
    // rewrites kdeglobals among every other program's settings, so only that name counts there.
    auto watcher = std::make_shared<InotifyFolderWatcher>(
        std::vector<std::filesystem::path>{configHome / "dconf", configHome / "glib-2.0" / "settings"},
        InotifyFolderWatcher::Depth::oneLevel, std::vector<std::filesystem::path>{configHome / "kdeglobals"});
    // A negative descriptor means the watcher could not be set up; nullptr tells the caller there
    // is nothing to wait on.
    if (watcher->descriptor() < 0) return nullptr;
    return [watcher](const std::stop_token& stop) {
        // Another program's file in the same folder wakes the thread, but is no change.
        while (StoppableWait::readable(watcher->descriptor(), stop))
            if (watcher->takeChanges()) return true;
        // Reached only when the wait reports the descriptor not readable, which the header ties to
        // the stop.
        return false;
    };
}

} // namespace kivo
