#pragma once
// Starts children with posix_spawn and owns each one until it has ended: one reaper thread
// watches their pidfds, reaps them and calls their handlers. It installs no SIGCHLD handler
// and never waits on a process it did not start.
#include "Platform/ProcessLauncher.h"

#include <map>
#include <mutex>
#include <thread>

namespace kivo {

class PosixProcessLauncher final : public ProcessLauncher {
public:
    PosixProcessLauncher();
    // Stops the reaper without touching the children: they keep running, and their handlers
    // are dropped. Must not be called from inside a termination handler.
    ~PosixProcessLauncher() override;
    PosixProcessLauncher(const PosixProcessLauncher&) = delete;
    PosixProcessLauncher& operator=(const PosixProcessLauncher&) = delete;

    bool terminate(std::int32_t pid) override;

protected:
    Result launch(const std::string& executable, const std::vector<std::string>& arguments,
                  const Environment& environment, ErrorOutput errorOutput,
                  TerminationHandler onTermination) override;

private:
    struct Child {
        int pidfd;
        int errorFd;   // the kept error stream (a memory file), or -1
        int outputFd;  // the kept standard output (a memory file), or -1
        TerminationHandler onTermination;
    };

    void reap(std::stop_token stop);
    void wakeReaper();

    std::mutex mutex_;
    std::map<std::int32_t, Child> children_;
    int wakeFd_ = -1;
    std::jthread reaper_;
};

} // namespace kivo
