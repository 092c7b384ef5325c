/*
 * Builds commands with fixed id shapes ("app.", "file./home/me/" or "action." plus a name) and a
 * resolver context pinned to one instant, time zone and locale. This keeps formatted times and ids
 * in expectations independent of the machine's own clock and zone. ids() reduces rows to their id
 * strings for comparing whole lists, and plain() levels the one formatting choice that can still
 * vary.
 */
#pragma once
// Commands and a fixed moment shared by the result-row, merge and selection tests.
#include "KivoCore/Actions/ResolverContext.h"
#include "KivoCore/Commands/ResultRow.h"
#include "Platform/Url.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kivo::rows {

using namespace std::chrono_literals;
using Date = std::chrono::system_clock::time_point;

// 14:00 in New York on a summer Friday.
inline const Date twoPM = std::chrono::sys_days{std::chrono::year{2024} / std::chrono::June / 14} + 18h;

// awakeUntil stays std::nullopt unless a test needs keep-awake running; without it the merge drops
// the stop row.
inline ResolverContext context(std::optional<Date> awakeUntil = std::nullopt) {
    return {twoPM, *Calendar::withTimeZone("America/New_York"), Locale("en_US"), awakeUntil};
}

// The id is "app." plus the name, which the merge tables expect as "app.a" and so on.
inline Command app(const std::string& name) {
    return Command("app." + name, name, Command::Kind::app, "", "Application", "",
                   Command::Target::app(Url::fileURL("/Applications/" + name + ".app", true)), std::nullopt);
}

inline Command file(const std::string& name) {
    return Command("file./home/me/" + name, name, Command::Kind::file, "", "", "",
                   Command::Target::file(Url::fileURL("/home/me/" + name, false)), std::nullopt);
}

// Wraps an action definition as the command's target and prefixes the id with "action.".
inline Command action(const std::string& id, ActionDefinition definition) {
    return Command("action." + id, id, Command::Kind::action, "", "", "", Command::Target::definition(definition),
                   std::nullopt);
}

inline Command keepAwake() { return action("keep-awake", ActionDefinition::keepAwake(AwakeScope::macAndDisplay)); }
inline Command volume() { return action("volume", ActionDefinition::setVolume(VolumeChannel::alert)); }

// Its target is a kind of its own rather than an action definition, unlike the other action
// commands.
inline Command stopKeepingAwake() {
    return Command("action.stop-keeping-awake", "Stop Keeping Awake", Command::Kind::action, "", "", "",
                   Command::Target::stopKeepingAwake(), std::nullopt);
}

inline Command capabilityCommand(const Capability& capability) {
    return Command(capability.id(), capability.title(), Command::Kind::capability, "", "", "",
                   Command::Target::definition(ActionDefinition::capability(capability)), std::nullopt);
}

inline std::vector<std::string> ids(const std::vector<ResultRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.id());
    return result;
}

// Which space stands before AM or PM is the time formatter's choice.
inline std::string plain(std::string text) {
    static const std::string narrowSpace = "\u202F";
    // Searching again from the start is enough because each replacement removes one occurrence.
    for (auto at = text.find(narrowSpace); at != std::string::npos; at = text.find(narrowSpace))
        text.replace(at, narrowSpace.size(), " ");
    return text;
}

} // namespace kivo::rows
