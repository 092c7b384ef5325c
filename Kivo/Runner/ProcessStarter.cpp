#include "Kivo/Runner/ProcessStarter.h"

#include <utility>

namespace kivo {

ProcessStarter::ProcessStarter(ProcessLauncher& launcher, MainQueue& mainQueue, Logger log, Translation translation)
    : launcher_(launcher), mainQueue_(mainQueue), log_(std::move(log)), translation_(std::move(translation)) {}

std::optional<std::int32_t> ProcessStarter::start(const ProcessCall& call, const std::string& title,
                                                  WhenDone whenDone) {
    const std::optional<ProcessCall> run = translation_ ? translation_(call) : call;
    if (!run) {
        log_.error("%{public}s did not start: %{public}s", title, noToolMessage);
        return std::nullopt;
    }

    // Runs on the launcher's thread: it touches only copies and the main queue.
    auto onTermination = [log = log_, title, whenDone = std::move(whenDone), mainQueue = &mainQueue_](
                             std::int32_t pid, ProcessLauncher::Termination termination) {
        // A signal is how a child is stopped on purpose, so only a failing exit is worth a line.
        if (termination.reason == ProcessLauncher::Termination::Reason::exited && termination.code != 0)
            log.notice("%{public}s ended with status %d", title, termination.code);
        if (whenDone) mainQueue->post([whenDone, pid] { whenDone(pid); });
    };

    // The inherited environment is filtered by the launcher before the child sees it.
    const ProcessLauncher::Result result = launcher_.start(run->executable, run->arguments, std::move(onTermination));
    if (const ProcessLauncher::Failure* failure = result.failure()) {
        log_.error("%{public}s did not start: %{public}s", title, failure->message);
        return std::nullopt;
    }
    return result.pid();
}

bool ProcessStarter::terminate(std::int32_t pid) { return launcher_.terminate(pid); }

} // namespace kivo
