#include "Kivo/Runner/ProcessStarter.h"

#include <memory>
#include <utility>

namespace kivo {

namespace {

using Termination = ProcessLauncher::Termination;

// The calls of one start, each begun once the one before ended well. Lives as long as a child
// of it runs; the launcher and the main queue outlive it.
struct Chain {
    ProcessLauncher& launcher;
    MainQueue& mainQueue;
    Logger log;
    std::string title;
    std::vector<ProcessCall> calls;
    ProcessStarter::WhenDone whenDone;
};

std::optional<std::int32_t> startCall(const std::shared_ptr<const Chain>& chain, std::size_t index) {
    // Runs on the launcher's thread: it touches only the chain and the main queue.
    auto onTermination = [chain, index](std::int32_t pid, Termination termination) {
        // A signal is how a child is stopped on purpose, so only a failing exit is worth a line.
        if (termination.reason == Termination::Reason::exited && termination.code != 0)
            chain->log.notice("%{public}s ended with status %d", chain->title, termination.code);
        if (index + 1 < chain->calls.size() && termination == Termination::exited(0)) {
            chain->mainQueue.post([chain, index] { startCall(chain, index + 1); });
            return;
        }
        if (chain->whenDone) chain->mainQueue.post([whenDone = chain->whenDone, pid] { whenDone(pid); });
    };
    const ProcessCall& call = chain->calls[index];
    // The inherited environment is filtered by the launcher before the child sees it.
    const ProcessLauncher::Result result = chain->launcher.start(call.executable, call.arguments, std::move(onTermination));
    if (const ProcessLauncher::Failure* failure = result.failure()) {
        chain->log.error("%{public}s did not start: %{public}s", chain->title, failure->message);
        return std::nullopt;
    }
    return result.pid();
}

} // namespace

ProcessStarter::ProcessStarter(ProcessLauncher& launcher, MainQueue& mainQueue, Logger log, Translation translation)
    : launcher_(launcher), mainQueue_(mainQueue), log_(std::move(log)), translation_(std::move(translation)) {}

std::optional<std::int32_t> ProcessStarter::start(const ProcessCall& call, const std::string& title,
                                                  WhenDone whenDone) {
    return run(translation_.call ? translation_.call(call) : Translated(std::vector<ProcessCall>{call}), title, std::move(whenDone));
}

std::optional<std::int32_t> ProcessStarter::start(const Command::Target::Shell& shell, const std::string& title) {
    if (translation_.shell) return run(translation_.shell(shell), title, {});
    return run(Translated(std::vector<ProcessCall>{{"/bin/sh", {"-c", shell.commandLine}}}), title, {});
}

bool ProcessStarter::openSettingsPane(std::string_view paneID, const std::string& title) {
    if (!translation_.settingsPage) return false;
    if (std::optional<ProcessCall> page = translation_.settingsPage(paneID)) {
        run(Translated(std::vector<ProcessCall>{std::move(*page)}), title, {});
    } else {
        log_.notice("%{public}s did not open: this desktop's settings have no page for it", title);
    }
    return true;
}

std::optional<std::int32_t> ProcessStarter::run(Translated translated, const std::string& title, WhenDone whenDone) {
    if (translated.calls.empty()) {
        if (translated.inProcess) {
            translated.inProcess(title);
            return std::nullopt;
        }
        log_.error("%{public}s did not start: %{public}s", title, translated.whyNot);
        return std::nullopt;
    }
    auto chain = std::make_shared<const Chain>(
        Chain{launcher_, mainQueue_, log_, title, std::move(translated.calls), std::move(whenDone)});
    return startCall(chain, 0);
}

bool ProcessStarter::terminate(std::int32_t pid) { return launcher_.terminate(pid); }

} // namespace kivo
