#include "Kivo/Shell/LaunchArguments.h"

#include <algorithm>

namespace kivo {

LaunchArguments::LaunchArguments(const std::vector<std::string>& arguments) {
    const auto has = [&](const char* flag) { return std::ranges::find(arguments, flag) != arguments.end(); };
    // Only one element is taken, whatever it holds: a query with spaces must arrive as one argument.
    const auto value = [&](const char* flag) -> std::optional<std::string> {
        const auto found = std::ranges::find(arguments, flag);
        if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
        return *std::next(found);
    };
    show = has("--show");
    clipboard = has("--clipboard");
    welcome = has("--welcome");
    toggle = has("--toggle");
    query = value("--query");
}

} // namespace kivo
