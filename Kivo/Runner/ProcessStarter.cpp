#include "Kivo/Runner/ProcessStarter.h"

#include "Kivo/Runner/ProgramLookup.h"
#include "Kivo/Runner/ToolComplaint.h"

#include <cctype>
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
    // Kept for a tool; detached for a program the user keeps, such as the settings program.
    ProcessLauncher::ErrorOutput errorOutput = ProcessLauncher::ErrorOutput::kept;
};

std::string trimmedEnd(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// Tools put what went wrong first and the details of where after it.
std::string firstLine(const std::string& text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

std::optional<std::int32_t> startCall(const std::shared_ptr<const Chain>& chain, std::size_t index,
                                      std::int32_t previousPid = 0);

void finish(const std::shared_ptr<const Chain>& chain, std::int32_t pid, std::optional<std::string> failure) {
    if (chain->whenDone)
        chain->mainQueue.post([whenDone = chain->whenDone, pid, failure = std::move(failure)] { whenDone(pid, failure); });
}

std::optional<std::int32_t> startCall(const std::shared_ptr<const Chain>& chain, std::size_t index,
                                      std::int32_t previousPid) {
    // Runs on the launcher's thread: it touches only the chain and the main queue.
    auto onTermination = [chain, index](std::int32_t pid, Termination termination) {
        std::optional<std::string> failure;
        // A signal is how a child is stopped on purpose, so only a failing exit is worth a line.
        if (termination.reason == Termination::Reason::exited && termination.code != 0) {
            const std::string said = trimmedEnd(termination.errorOutput);
            const std::string program(ProgramLookup::displayName(chain->calls[index].executable));
            // The tools started here are system tools, whose complaints are about the system:
            // each line follows the failure at its level, under the tool's name.
            chain->log.notice("%{public}s ended with status %d", chain->title, termination.code);
            ProcessLauncher::logErrorOutput(chain->log, LogLevel::notice, program, pid, said);
            // The user hears what is missing where the complaint is a known one; the log above
            // keeps the tool's own words.
            if (said.empty()) failure = program + " ended with status " + std::to_string(termination.code);
            else failure = ToolComplaint::plainWords(program, said).value_or(firstLine(said));
        }
        if (index + 1 < chain->calls.size() && termination == Termination::exited(0)) {
            chain->mainQueue.post([chain, index, pid] { startCall(chain, index + 1, pid); });
            return;
        }
        finish(chain, pid, std::move(failure));
    };
    const ProcessCall& call = chain->calls[index];
    // The inherited environment is filtered by the launcher before the child sees it.
    const ProcessLauncher::Result result =
        chain->launcher.start(call.executable, call.arguments, chain->errorOutput, std::move(onTermination));
    if (const ProcessLauncher::Failure* failure = result.failure()) {
        chain->log.error("%{public}s did not start: %{public}s", chain->title, failure->message);
        // The caller of the first call hears it from the missing pid; a later one only from here.
        if (index > 0) finish(chain, previousPid, failure->message);
        return std::nullopt;
    }
    return result.pid();
}

} // namespace

ProcessStarter::ProcessStarter(ProcessLauncher& launcher, MainQueue& mainQueue, Logger log, Translation translation)
    : launcher_(launcher), mainQueue_(mainQueue), log_(std::move(log)), translation_(std::move(translation)) {}

ProcessStarter::Translated ProcessStarter::translated(const ProcessCall& call) const {
    return translation_.call ? translation_.call(call) : Translated(std::vector<ProcessCall>{call});
}

ProcessStarter::Translated ProcessStarter::translated(const Command::Target::Shell& shell) const {
    if (translation_.shell) return translation_.shell(shell);
    return Translated(std::vector<ProcessCall>{{"/bin/sh", {"-c", shell.commandLine}}});
}

std::optional<std::int32_t> ProcessStarter::start(const ProcessCall& call, const std::string& title,
                                                  WhenDone whenDone) {
    return run(translated(call), title, std::move(whenDone));
}

std::optional<std::int32_t> ProcessStarter::start(const Command::Target::Shell& shell, const std::string& title,
                                                  WhenDone whenDone) {
    return run(translated(shell), title, std::move(whenDone));
}

std::optional<std::string> ProcessStarter::locate(std::vector<ProcessCall>& calls) const {
    if (!translation_.findProgram) return std::nullopt;
    for (ProcessCall& call : calls) {
        std::optional<std::string> found = translation_.findProgram(call.executable);
        if (!found) return std::string(ProgramLookup::displayName(call.executable)) + " is not installed";
        call.executable = std::move(*found);
    }
    return std::nullopt;
}

std::optional<std::string> ProcessStarter::whyNotStarting(Translated translated) const {
    if (translated.calls.empty()) {
        if (translated.inProcess) return std::nullopt;
        return translated.whyNot;
    }
    return locate(translated.calls);
}

std::optional<std::string> ProcessStarter::whyNotStarting(const ProcessCall& call) const {
    return whyNotStarting(translated(call));
}

std::optional<std::string> ProcessStarter::whyNotStarting(const Command::Target::Shell& shell) const {
    return whyNotStarting(translated(shell));
}

std::optional<std::string> ProcessStarter::whyNotOpening(std::string_view paneID) const {
    if (!translation_.settingsPage) return std::nullopt;
    std::optional<ProcessCall> page = translation_.settingsPage(paneID);
    if (!page) return std::string(noSettingsPageMessage);
    return whyNotStarting(Translated(std::vector<ProcessCall>{std::move(*page)}));
}

bool ProcessStarter::openSettingsPane(std::string_view paneID, const std::string& title) {
    if (!translation_.settingsPage) return false;
    if (std::optional<ProcessCall> page = translation_.settingsPage(paneID)) {
        run(Translated(std::vector<ProcessCall>{std::move(*page)}), title, {}, ProcessLauncher::ErrorOutput::detached);
    } else {
        log_.notice("%{public}s did not open: %{public}s", title, noSettingsPageMessage);
    }
    return true;
}

std::optional<std::int32_t> ProcessStarter::run(Translated translated, const std::string& title, WhenDone whenDone,
                                                ProcessLauncher::ErrorOutput errorOutput) {
    if (translated.calls.empty()) {
        if (translated.inProcess) {
            translated.inProcess(title);
            return std::nullopt;
        }
        log_.error("%{public}s did not start: %{public}s", title, translated.whyNot);
        return std::nullopt;
    }
    if (const std::optional<std::string> missing = locate(translated.calls)) {
        log_.error("%{public}s did not start: %{public}s", title, *missing);
        return std::nullopt;
    }
    auto chain = std::make_shared<const Chain>(
        Chain{launcher_, mainQueue_, log_, title, std::move(translated.calls), std::move(whenDone), errorOutput});
    return startCall(chain, 0);
}

bool ProcessStarter::terminate(std::int32_t pid) { return launcher_.terminate(pid); }

} // namespace kivo
