#pragma once
// Starts process calls as child processes for the command runner and the keep-awake period:
// tells beforehand whether a call's program is on this machine, logs a child that would not
// start or that exited with a failure status (with the end of its error output), and brings
// the caller's completion back to the main thread. The app passes a translation that turns the
// stored tool calls, shell actions and settings panes into this system's; without one each call
// runs as it stands.
#include "Kivo/Async/MainQueue.h"
#include "KivoCore/Actions/ProcessCall.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class ProcessStarter {
public:
    // Receives the child's process id, always on the main thread, and why it failed when it exited
    // with a failure status: what is missing where its complaint is a known one (ToolComplaint),
    // else the first line of its error output, else the status. A child stopped
    // by a signal was stopped on purpose and has not failed.
    using WhenDone = std::function<void(std::int32_t pid, const std::optional<std::string>& failure)>;
    // Why a call that translates to nothing did not start.
    static constexpr std::string_view noToolMessage = "this system has no tool for it";
    static constexpr std::string_view noSettingsPageMessage = "this desktop's settings have no page for it";

    // What runs in place of a stored call: the calls one after another, each once the one
    // before exited successfully; or, without calls, the work done here instead; or nothing.
    struct Translated {
        Translated() = default;
        Translated(std::vector<ProcessCall> calls) : calls(std::move(calls)) {}
        static Translated doneHere(std::function<void(const std::string& title)> work) {
            Translated translated;
            translated.inProcess = std::move(work);
            return translated;
        }
        static Translated notRun(std::string whyNot) {
            Translated translated;
            translated.whyNot = std::move(whyNot);
            return translated;
        }

        std::vector<ProcessCall> calls;
        std::function<void(const std::string& title)> inProcess;
        std::string whyNot = std::string(noToolMessage);
    };
    struct Translation {
        std::function<Translated(const ProcessCall&)> call;
        std::function<Translated(const Command::Target::Shell&)> shell;
        // The settings program's call for a catalog pane id; none when this desktop has no page.
        std::function<std::optional<ProcessCall>(std::string_view paneID)> settingsPage;
        // The executable to start for a translated call's program (ProgramLookup::find); none
        // when it is not installed. Without it every program is taken as it stands.
        std::function<std::optional<std::string>(const std::string& program)> findProgram;
    };

    // `log` is the "run" logger. The launcher and the main queue must outlive every child
    // started here, since its termination reaches them.
    ProcessStarter(ProcessLauncher& launcher, MainQueue& mainQueue, Logger log, Translation translation = {});

    // The (first) child's process id, or none when it did not start; `whenDone` is then never
    // called. With several calls `whenDone` gets the last child to end, or the failure of a later
    // call that did not start.
    std::optional<std::int32_t> start(const ProcessCall& call, const std::string& title, WhenDone whenDone = {});
    // A shell action: through the shell as it stands without a translation.
    std::optional<std::int32_t> start(const Command::Target::Shell& shell, const std::string& title,
                                      WhenDone whenDone = {});
    // Opens a settings pane in the desktop's settings program, which is the user's to keep
    // (ProcessLauncher::ErrorOutput::detached). False when no translation knows settings panes,
    // so the caller opens the pane's link itself.
    bool openSettingsPane(std::string_view paneID, const std::string& title);
    // Why the call, shell action or settings pane would not start on this machine, e.g.
    // "pactl is not installed"; none when it would (or when the pane is not the starter's).
    std::optional<std::string> whyNotStarting(const ProcessCall& call) const;
    std::optional<std::string> whyNotStarting(const Command::Target::Shell& shell) const;
    std::optional<std::string> whyNotOpening(std::string_view paneID) const;
    // Sends the terminate request; false when the child has already ended.
    bool terminate(std::int32_t pid);

private:
    std::optional<std::int32_t> run(Translated translated, const std::string& title, WhenDone whenDone,
                                    ProcessLauncher::ErrorOutput errorOutput = ProcessLauncher::ErrorOutput::kept);
    Translated translated(const ProcessCall& call) const;
    Translated translated(const Command::Target::Shell& shell) const;
    // Points each call at the program found for it; the message when one is missing.
    std::optional<std::string> locate(std::vector<ProcessCall>& calls) const;
    std::optional<std::string> whyNotStarting(Translated translated) const;

    ProcessLauncher& launcher_;
    MainQueue& mainQueue_;
    Logger log_;
    Translation translation_;
};

} // namespace kivo
