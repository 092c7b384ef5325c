#pragma once
// Runs a short-lived tool to its end and hands back what it printed, for work on a worker thread
// that needs a tool's answer (a setting of the desktop read or written through its own tool).
#include "Platform/ProcessLauncher.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct ToolRun {
    // How the tool ended; none when it did not start or did not end in time.
    std::optional<ProcessLauncher::Termination> ended;
    // Why there is no end: the system's reason it did not start, or that it took too long.
    std::string problem;

    bool succeeded() const {
        return ended && ended->reason == ProcessLauncher::Termination::Reason::exited && ended->code == 0;
    }
    // What went wrong, for a message: the problem, else the first line of the error output,
    // else the exit status or signal; empty when the tool succeeded.
    std::string failure() const;

    // Blocks until the tool has ended, at most `timeout`; a tool that takes longer is asked to
    // terminate and counts as failed.
    static ToolRun run(ProcessLauncher& launcher, const std::string& executable,
                       const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);
};

} // namespace kivo
