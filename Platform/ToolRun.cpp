/*
 * Runs a tool through the ProcessLauncher and blocks on a condition variable until its termination
 * handler reports, or until the timeout passes. failure() then turns the outcome into one short
 * message. The waiting state sits in a shared_ptr so a handler that fires after run has returned
 * still writes to live memory.
 */
#include "Platform/ToolRun.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kivo {

std::string ToolRun::failure() const {
    if (!ended) return problem;
    if (succeeded()) return {};
    const std::string& error = ended->errorOutput;
    // Leading blank characters are skipped so error output that begins with empty lines still
    // gives its first real line; "\n  boom\nmore" gives "boom".
    const std::size_t start = error.find_first_not_of(" \t\r\n");
    if (start != std::string::npos) {
        const std::size_t end = error.find('\n', start);
        return error.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    if (ended->reason == ProcessLauncher::Termination::Reason::signaled)
        return "it was stopped by signal " + std::to_string(ended->code);
    return "it exited with status " + std::to_string(ended->code);
}

ToolRun ToolRun::run(ProcessLauncher& launcher, const std::string& executable,
                     const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
    // Shared with the handler, which may still come after a timeout has given up on the tool.
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<ProcessLauncher::Termination> ended;
    };
    // The lambda holds its own copy of this shared_ptr, so Wait outlives this call when the
    // handler comes after a timeout.
    auto wait = std::make_shared<Wait>();
    const ProcessLauncher::Result started =
        launcher.start(executable, arguments, ProcessLauncher::ErrorOutput::keptWithOutput,
                       [wait](std::int32_t, ProcessLauncher::Termination termination) {
                           std::lock_guard lock(wait->mutex);
                           wait->ended = std::move(termination);
                           wait->done.notify_all();
                       });
    if (!started) return {std::nullopt, started.failure()->message};
    std::unique_lock lock(wait->mutex);
    // The predicate covers spurious wakeups and a handler that ran before the wait began, since
    // ended is then already set.
    if (!wait->done.wait_for(lock, timeout, [&] { return wait->ended.has_value(); })) {
        // The lock is released first so that, if terminate makes the handler run, the handler can
        // take the mutex without waiting on this thread.
        lock.unlock();
        launcher.terminate(*started.pid());
        return {std::nullopt, "it did not answer in time"};
    }
    return {std::move(wait->ended), {}};
}

} // namespace kivo
