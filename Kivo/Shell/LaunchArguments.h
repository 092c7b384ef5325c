#pragma once
// What the command line asks of this launch: open the launcher, open the clipboard history,
// open or close the launcher (what a shortcut bound in the desktop's settings runs), replay the
// welcome overlay, and the text to type into the launcher once it has loaded.
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct LaunchArguments {
    bool show = false;
    bool clipboard = false;
    bool welcome = false;
    bool toggle = false;
    std::optional<std::string> query;

    LaunchArguments() = default;
    // The full argument vector, the executable path included. Flags match whole elements
    // only, case-sensitively; "--query" takes the element after its first occurrence.
    explicit LaunchArguments(const std::vector<std::string>& arguments);

    friend bool operator==(const LaunchArguments&, const LaunchArguments&) = default;
};

} // namespace kivo
