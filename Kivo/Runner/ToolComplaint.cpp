#include "Kivo/Runner/ToolComplaint.h"

#include "Kivo/Runner/ProgramLookup.h"

#include <array>

namespace kivo {

namespace {

// A service that is not there at all: its socket is missing, or nothing listens on it.
bool absent(std::string_view reason) {
    return reason.starts_with("Connection refused") || reason.starts_with("No such file or directory");
}

// The reason after `lead` on its line ("Connection refused" of "Connection failure: Connection
// refused"); none when the output has no such line.
std::optional<std::string_view> reasonAfter(std::string_view output, std::string_view lead) {
    const auto at = output.find(lead);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view reason = output.substr(at + lead.size());
    reason = reason.substr(0, reason.find('\n'));
    while (!reason.empty() && (reason.front() == ' ' || reason.front() == ':')) reason.remove_prefix(1);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\r')) reason.remove_suffix(1);
    return reason;
}

// What is missing, and who could not reach it.
std::string missing(std::string_view service, std::string_view program, std::string_view reason) {
    const std::string who(program);
    if (absent(reason)) return "the " + std::string(service) + " is not running (" + who + " could not connect)";
    return who + " could not connect to the " + std::string(service) + (reason.empty() ? "" : " (" + std::string(reason) + ")");
}

// The sound server's clients; the text is PulseAudio's client library's, whichever server answers.
constexpr std::array soundClients{std::string_view("pactl")};
// The systemd tools Kivo starts, each of which talks to the system's bus (never the user's).
constexpr std::array systemBusClients{std::string_view("systemd-inhibit"), std::string_view("systemctl"),
                                      std::string_view("loginctl")};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view known : names)
        if (known == name) return true;
    return false;
}

} // namespace

std::optional<std::string> ToolComplaint::plainWords(std::string_view program, std::string_view errorOutput) {
    const std::string_view name = ProgramLookup::displayName(program);
    if (among(soundClients, name)) {
        if (auto reason = reasonAfter(errorOutput, "Connection failure")) return missing("sound server", name, *reason);
        if (auto reason = reasonAfter(errorOutput, "pa_context_connect() failed"))
            return missing("sound server", name, *reason);
    }
    if (among(systemBusClients, name))
        if (auto reason = reasonAfter(errorOutput, "Failed to connect to bus")) return missing("system bus", name, *reason);
    return std::nullopt;
}

} // namespace kivo
