#pragma once
// Whether a command line is one Kivo understands, and the usage text printed for `--help` or
// for an argument it does not know. Qt's own options are let through to Qt.
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct LaunchUsage {
    enum class Verdict { launch, help, misuse };

    Verdict verdict = Verdict::launch;
    // With `misuse`: the first argument not understood.
    std::string unknown;

    // The full argument vector, the program path included.
    static LaunchUsage check(const std::vector<std::string>& arguments);
    static std::string text(std::string_view program);
};

} // namespace kivo
