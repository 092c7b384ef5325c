#pragma once
// A stand-in for the gsettings tool, for tools and tests that must never touch the desktop's
// settings: "get SCHEMA KEY" prints what "set SCHEMA KEY VALUE" stored, else the value it starts
// with; anything else fails as the tool does. Answers a RecordingProcessLauncher's starts.
#include "Platform/Memory/RecordingProcessLauncher.h"

#include <map>
#include <mutex>
#include <string>

namespace kivo {

class StandInGsettings {
public:
    // Values as gsettings prints them ("'default'"), by "SCHEMA KEY".
    using Values = std::map<std::string, std::string>;

    // The interface keys of a fresh desktop: light, Adwaita, animated.
    StandInGsettings();
    explicit StandInGsettings(Values values) : values_(std::move(values)) {}

    // What the stand-in prints for a key now; empty when it has none.
    std::string value(const std::string& schema, const std::string& key) const;
    void setValue(const std::string& schema, const std::string& key, std::string printed);

    // The answer to a start of the tool; `this` must outlive the launcher that calls it.
    RecordingProcessLauncher::Answer answer();

private:
    ProcessLauncher::Termination run(const std::vector<std::string>& arguments);

    mutable std::mutex mutex_;
    Values values_;
};

} // namespace kivo
