/*
 * Keeps printed values keyed by the schema and key joined with one space. Direct calls and the
 * tool answers share this map, all under one mutex.
 */
#include "Platform/Memory/StandInGsettings.h"

namespace kivo {

StandInGsettings::StandInGsettings()
    : values_({{"org.gnome.desktop.interface color-scheme", "'default'"},
               {"org.gnome.desktop.interface gtk-theme", "'Adwaita'"},
               {"org.gnome.desktop.interface enable-animations", "true"},
               {"org.gnome.desktop.a11y.interface high-contrast", "false"}}) {}

std::string StandInGsettings::value(const std::string& schema, const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(schema + " " + key);
    // A missing key reads as an empty string rather than failing.
    return found == values_.end() ? std::string() : found->second;
}

void StandInGsettings::setValue(const std::string& schema, const std::string& key, std::string printed) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(schema + " " + key, std::move(printed));
}

RecordingProcessLauncher::Answer StandInGsettings::answer() {
    return [this](const std::vector<std::string>& arguments) { return run(arguments); };
}

ProcessLauncher::Termination StandInGsettings::run(const std::vector<std::string>& arguments) {
    // Exit status 1, with the message plus a newline as the error output.
    auto failed = [](std::string message) {
        ProcessLauncher::Termination termination = ProcessLauncher::Termination::exited(1);
        termination.errorOutput = std::move(message) + "\n";
        return termination;
    };
    if (arguments.size() < 3) return failed("Usage: gsettings COMMAND SCHEMA KEY");
    const std::string key = arguments[1] + " " + arguments[2];
    std::lock_guard lock(mutex_);
    // Example: get org.gnome.desktop.interface gtk-theme on the starting values exits 0 and prints
    // 'Adwaita' and a newline; an extra argument falls through to the usage failure.
    if (arguments[0] == "get" && arguments.size() == 3) {
        const auto found = values_.find(key);
        if (found == values_.end()) return failed("No such key \"" + arguments[2] + "\"");
        ProcessLauncher::Termination termination = ProcessLauncher::Termination::exited(0);
        termination.output = found->second + "\n";
        return termination;
    }
    if (arguments[0] == "set" && arguments.size() == 4) {
        // Stores the fourth argument as given, quotes included, so a later get prints it back
        // unchanged.
        values_.insert_or_assign(key, arguments[3]);
        return ProcessLauncher::Termination::exited(0);
    }
    // Any other command, or a wrong argument count, fails with the usage message.
    return failed("Usage: gsettings COMMAND SCHEMA KEY");
}

} // namespace kivo
