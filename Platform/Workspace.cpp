/*
 * Filters the running applications down to those whose bundle identifier matches exactly, keeping
 * their order.
 */
#include "Platform/Workspace.h"

#include <algorithm>

namespace kivo {

std::vector<RunningApplication> Workspace::runningApplications(std::string_view bundleIdentifier) const {
    auto apps = runningApplications();
    std::erase_if(apps, [&](const RunningApplication& app) { return app.bundleIdentifier != bundleIdentifier; });
    return apps;
}

} // namespace kivo
