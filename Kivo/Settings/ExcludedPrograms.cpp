#include "Kivo/Settings/ExcludedPrograms.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kivo {

namespace {

struct Known {
    std::string_view id;  // the executable's name, which the clipboard records as the source
    std::string_view name;
    std::array<std::string_view, 2> others;  // other ids of the same program; empty ones unused
};

// The password managers of the default list, each with the ids it has elsewhere: its desktop id
// (the window class of a Flatpak) and its macOS bundle identifier.
constexpr std::array<Known, 5> known{{
    {"1password", "1Password", {"com.1password.1password", ""}},
    {"bitwarden", "Bitwarden", {"com.bitwarden.desktop", ""}},
    {"keepassxc", "KeePassXC", {"org.keepassxc.KeePassXC", ""}},
    {"seahorse", "Passwords and Keys", {"org.gnome.seahorse.Application", ""}},
    {"secrets", "Secrets", {"org.gnome.World.Secrets", ""}},
}};

// macOS-only programs: 1Password 7 and Apple's own apps have no Linux version.
constexpr std::string_view foreignPrefix = "com.apple.";
constexpr std::array<std::string_view, 1> foreign{"com.agilebits.onepassword7"};

std::optional<Known> knownFor(std::string_view id) {
    for (const Known& program : known)
        if (program.id == id || std::find(program.others.begin(), program.others.end(), id) != program.others.end())
            return program;
    return std::nullopt;
}

} // namespace

bool ExcludedPrograms::isForeign(std::string_view id) {
    return id.starts_with(foreignPrefix) || std::find(foreign.begin(), foreign.end(), id) != foreign.end();
}

std::vector<ExcludedPrograms::Program> ExcludedPrograms::shown(const std::map<std::string, std::string>& stored) {
    std::map<std::string, std::string> lines;
    for (const auto& [id, name] : stored) {
        if (id.empty() || isForeign(id)) continue;
        const auto program = knownFor(id);
        if (!program) {
            lines[id] = name.empty() ? id : name;
            continue;
        }
        // The name stored under the Linux id, which an added desktop entry sets, else ours.
        const auto own = stored.find(std::string(program->id));
        const bool named = own != stored.end() && !own->second.empty();
        lines[std::string(program->id)] = named ? own->second : std::string(program->name);
    }
    std::vector<Program> programs;
    for (auto& [id, name] : lines) programs.push_back({id, std::move(name)});
    return programs;
}

std::vector<std::string> ExcludedPrograms::idsOf(std::string_view id) {
    const auto program = knownFor(id);
    if (!program) return {std::string(id)};
    std::vector<std::string> ids{std::string(program->id)};
    for (std::string_view other : program->others)
        if (!other.empty()) ids.emplace_back(other);
    return ids;
}

} // namespace kivo
