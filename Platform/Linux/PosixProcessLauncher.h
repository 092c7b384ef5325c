#pragma once
// Starts children with posix_spawn and owns each one until it has ended: one reaper thread
// watches their pidfds, reaps them and calls their handlers, and reads the error streams that
// go to the log. It installs no SIGCHLD handler and never waits on a process it did not start.
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kivo {

class PosixProcessLauncher final : public ProcessLauncher {
public:
    // The longest line of a child's error stream that is logged whole; a longer one is logged
    // in pieces of this size.
    static constexpr std::size_t logLineLimit = 1024;

    // Told of each detached child once it runs, with its program's name.
    using DetachedStart = std::function<void(std::int32_t pid, const std::string& program)>;

    // `childOutput` receives the lines of every error stream that goes to the log, at the info
    // level. Without it those streams are this process's own.
    explicit PosixProcessLauncher(std::optional<Logger> childOutput = std::nullopt, DetachedStart detachedStart = {});
    // Stops the reaper without touching the children: they keep running, and their handlers
    // are dropped. Must not be called from inside a termination handler.
    ~PosixProcessLauncher() override;
    PosixProcessLauncher(const PosixProcessLauncher&) = delete;
    PosixProcessLauncher& operator=(const PosixProcessLauncher&) = delete;

    bool terminate(std::int32_t pid) override;
    // Owns `pid`, a child of this process that someone else started and nobody reaps, from now
    // on: reaps it and tells `onTermination` how it ended, as for a child of its own.
    void adopt(std::int32_t pid, TerminationHandler onTermination);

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

    // The read end of an error stream that goes to the log. It outlives the child when the
    // child leaves programs running that still write to it.
    struct Stream {
        std::string program;
        std::int32_t pid;
        std::string pending;  // the start of a line not yet ended
    };

    void reap(std::stop_token stop);
    void wakeReaper();
    // Logs what the stream holds now; false once every writer has closed it.
    bool drain(int fd, Stream& stream);
    void logLine(const Stream& stream, std::string_view line) const;

    std::optional<Logger> childOutput_;
    DetachedStart detachedStart_;
    std::mutex mutex_;
    std::map<std::int32_t, Child> children_;
    std::map<int, Stream> streams_;  // by read end; touched by the reaper once registered
    int wakeFd_ = -1;
    std::jthread reaper_;
};

} // namespace kivo
