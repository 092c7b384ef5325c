#pragma once
// One app running in the user's session, as the workspace reports it.
#include "Platform/Url.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kivo {

struct RunningApplication {
    std::string bundleIdentifier;  // empty when the app has none
    std::string localizedName;
    std::int32_t processIdentifier = 0;
    std::optional<Url> bundleURL;
    bool isActive = false;  // the front app

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace kivo
