#pragma once
// The processes another process started and has not yet reaped, with what each runs now, as
// /proc tells it. A child's command line changes when it runs a program of its own; until then it
// is its parent's.
#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

struct ChildProcess {
    std::int32_t pid = 0;
    // Empty once it has ended (a child not yet reaped has none) or when it cannot be read.
    std::vector<std::string> commandLine;
    // Its program's file name: a script's own name, not its interpreter's.
    std::string name;

    friend bool operator==(const ChildProcess&, const ChildProcess&) = default;

    // The children of every thread of `parent`; none when it is gone.
    static std::vector<ChildProcess> of(std::int32_t parent);
    // Only their process ids, without reading what each runs.
    static std::vector<std::int32_t> idsOf(std::int32_t parent);
    // What `pid` runs: its arguments, the program's first; empty when it is gone.
    static std::vector<std::string> commandLineOf(std::int32_t pid);
    // The whole file name behind the kernel's name for a process (`comm`, cut to 15 bytes), which
    // is its program's or, for a script, the script's: the argument it begins, where one does.
    static std::string wholeName(const std::string& comm, const std::vector<std::string>& commandLine);
};

} // namespace kivo
