#pragma once
// A system tool to start as a child process: its absolute path and its arguments, each
// handed to the tool unchanged (never through a shell).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kivo {

struct ProcessCall {
    std::string executable;
    std::vector<std::string> arguments;  // without the program name

    friend bool operator==(const ProcessCall&, const ProcessCall&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::ProcessCall> {
    std::size_t operator()(const kivo::ProcessCall& call) const;
};
