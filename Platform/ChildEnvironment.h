#pragma once
// The variables a child process starts with: ours, less the developer's API key, which no
// tool we start needs and which a child must never be able to pass on.
#include <map>
#include <string>
#include <string_view>

namespace kivo {

using Environment = std::map<std::string, std::string>;

struct ChildEnvironment {
    ChildEnvironment() = delete;

    // Matched by its whole name, case-sensitively.
    static constexpr std::string_view removedVariable = "KIVO_API_KEY";

    // Our own environment as it stands now, already filtered.
    static Environment inherited();
    static Environment filtered(Environment environment);
};

} // namespace kivo
