/*
 * Carries out what a launcher row stands for. This is either an action's invocation (keeping
 * awake, sending an Apple event or starting a tool) or the command's own target (opening an app,
 * URL or file, running a shell call, pressing a menu item, locking the screen). Failures are
 * logged and turned into a sentence for services_.failed; answers that may arrive on another
 * thread are posted to the main queue. whyNotRunning uses the same process services to tell,
 * before a run, whether the program behind a row can start.
 */
#include "Kivo/Runner/CommandRunner.h"

#include "KivoCore/Catalog/Catalog.h"

#include <chrono>
#include <utility>
#include <variant>

namespace kivo {

namespace {

using Failure = AppleEventSender::Failure;

// Merges several lambdas into one visitor for std::visit, each handling one alternative.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

// Runs on the Apple-event completion's background thread: it writes its line there and
// hands the beep and the message for the user to the main thread.
void report(const Failure& failure, const std::string& app, const std::string& title, bool desktopSettings,
            const Logger& log, MainQueue& mainQueue, SystemSound& sound,
            std::function<void(const std::string&)> failed) {
    // One overload per failure kind; each logs its line and returns the reason. E.g. Refused with
    // empty text and number 5 returns "<app> refused it (5)", and the user sees "<title> failed:
    // <app> refused it (5)".
    struct {
        const Logger& log;
        const std::string& app;
        const std::string& title;
        bool desktopSettings;
        std::string operator()(const Failure::DidNotOpen& f) const {
            log.error("%{public}s: %{public}s did not open: %{public}s", title, app, f.message);
            return app + " did not open: " + f.message;
        }
        // The text is the other app's own and may quote the user's data: shown, never logged.
        // The desktop's settings answer in the words of the desktop's tool, and the number
        // behind them is ours alone.
        std::string operator()(const Failure::Refused& f) const {
            if (desktopSettings && !f.text.empty()) log.notice("%{public}s failed: %{public}s", title, f.text);
            else log.notice("%{public}s: the app refused with %d: %{private}s", title, f.number, f.text);
            return f.text.empty() ? app + " refused it (" + std::to_string(f.number) + ")" : f.text;
        }
        std::string operator()(const Failure::NotSent& f) const {
            log.error("%{public}s was not sent: %{public}s", title, f.message);
            return f.message;
        }
        std::string operator()(const Failure::NotRead&) const {
            log.notice("%{public}s was not switched: the app did not say whether it is on", title);
            return app + " did not say whether it is on";
        }
        std::string operator()(const Failure::NoEvent&) const {
            log.error("%{public}s has no event", title);
            return "it has no event";
        }
        std::string operator()(const Failure::NotPermitted&) const {
            log.notice("%{public}s: Kivo may not control %{public}s. Allow it in Privacy & Security, Automation",
                       title, app);
            return "Kivo may not control " + app;
        }
        std::string operator()(const Failure::NoAnswer&) const {
            log.notice("%{public}s: %{public}s did not answer in time", title, app);
            return app + " did not answer in time";
        }
    } write{log, app, title, desktopSettings};
    std::string why = std::visit(write, failure.variant());
    // sound is captured by reference, so it must outlive the posted task.
    mainQueue.post([&sound, failed = std::move(failed), message = title + " failed: " + why] {
        sound.beep();
        failed(message);
    });
}

} // namespace

// The fallback when lockNow reports no lock call: the display is put to sleep instead.
const ProcessCall CommandRunner::displaySleepCall{"/usr/bin/pmset", {"displaysleepnow"}};

CommandRunner::CommandRunner(Services services) : services_(std::move(services)) {}

// Returns a sentence such as "<title> cannot run: <reason>" when the program behind the row cannot
// start. Apple events, invocations whose value is not valid, and URLs that are not settings panes
// are never refused here.
std::optional<std::string> CommandRunner::whyNotRunning(const ResultRow& row) const {
    const std::string& title = row.command.title();
    auto cannot = [&title](std::optional<std::string> reason, const char* verb) -> std::optional<std::string> {
        if (!reason) return std::nullopt;
        return title + " cannot " + verb + ": " + *reason;
    };
    if (row.action && row.action->invocation) {
        const ActionInvocation& invocation = *row.action->invocation;
        if (invocation.getIf<ActionInvocation::AppleEvent>()) return std::nullopt;
        // An invalid value is the run's own to report; any date does for naming the program.
        const std::optional<ProcessCall> call = invocation.processCall(services_.clock.wallNow());
        return call ? cannot(services_.processes.whyNotStarting(*call), "run") : std::nullopt;
    }
    const Command::Target& target = row.command.target();
    if (const auto* shell = target.getIf<Command::Target::Shell>())
        return cannot(services_.processes.whyNotStarting(*shell), "run");
    if (const auto* url = target.getIf<Command::Target::Url>()) {
        if (const auto pane = Catalog::settingsPaneID(url->url))
            return cannot(services_.processes.whyNotOpening(*pane), "open");
    }
    return std::nullopt;
}

void CommandRunner::run(const ResultRow& row) {
    // A row whose action carries no invocation runs its command's target instead.
    if (!row.action || !row.action->invocation) {
        run(row.command);
        return;
    }
    runInvocation(*row.action->invocation, row.command.title());
}

void CommandRunner::runInvocation(const ActionInvocation& invocation, const std::string& title) {
    using Invocation = ActionInvocation;
    // One date for the whole run, so the tool's span and the stored end agree.
    const auto now = services_.clock.wallNow();

    // Keeping awake needs an end date. An At end is used as given; otherwise the After seconds are
    // added to now, e.g. 3600 ends an hour after the run.
    if (const auto* keepAwake = invocation.getIf<Invocation::KeepAwake>()) {
        const std::optional<ProcessCall> call = processCall(invocation, title, now);
        if (!call) return;
        std::chrono::system_clock::time_point until;
        if (const auto* at = keepAwake->end.getIf<Invocation::End::At>()) until = at->date;
        else until = now + std::chrono::seconds(keepAwake->end.getIf<Invocation::End::After>()->seconds);
        services_.keepAwake.start(*call, keepAwake->scope, until,
                                  [failed = services_.failed, title](const std::string& why) {
                                      failed(title + " failed: " + why);
                                  });
        return;
    }
    if (const auto* appleEvent = invocation.getIf<Invocation::AppleEvent>()) {
        // An empty desktopSettingsID never matches, so then no app's refusal text is logged as the
        // desktop's own.
        const bool desktopSettings =
            !services_.desktopSettingsID.empty() && appleEvent->call.app.bundleID == services_.desktopSettingsID;
        services_.appleEvents.send(appleEvent->call, [app = appleEvent->call.app.name, title, desktopSettings,
                                                      log = services_.log, mainQueue = &services_.mainQueue,
                                                      sound = &services_.sound,
                                                      failed = services_.failed](std::optional<Failure> failure) {
            // Only failures are reported; a successful send says nothing.
            if (failure) report(*failure, app, title, desktopSettings, log, *mainQueue, *sound, failed);
        });
        return;
    }
    // A volume or a screenshot: a tool whose end nobody waits for.
    if (const std::optional<ProcessCall> call = processCall(invocation, title, now))
        start(*call, title, reportingFailure(title));
}

// Returns a callback that any thread may call; it posts the message so that failed runs on the
// main queue.
std::function<void(std::string)> CommandRunner::tellingFailure() const {
    // The workspace answers on any thread; `failed` is the main thread's.
    return [failed = services_.failed, mainQueue = &services_.mainQueue](std::string message) {
        mainQueue->post([failed, message = std::move(message)] { failed(message); });
    };
}

ProcessStarter::WhenDone CommandRunner::reportingFailure(const std::string& title) const {
    // Unlike tellingFailure, calls failed directly wherever WhenDone is invoked, without posting.
    // The pid is ignored.
    return [failed = services_.failed, title](std::int32_t, const std::optional<std::string>& failure) {
        if (failure) failed(title + " failed: " + *failure);
    };
}

std::optional<ProcessCall> CommandRunner::processCall(const ActionInvocation& invocation, const std::string& title,
                                                      std::chrono::system_clock::time_point now) {
    // Returns nothing, after logging, when the invocation's value is not valid at `now`.
    std::optional<ProcessCall> call = invocation.processCall(now);
    if (!call) services_.log.notice("%{public}s did not run: its value is not valid now", title);
    return call;
}

void CommandRunner::run(const Command& command) {
    using Target = Command::Target;
    // Menu items are logged and reported under the fixed menuItemTitle instead of their own title.
    const std::string title =
        command.kind() == Command::Kind::menuItem ? std::string(menuItemTitle) : command.title();
    const Logger& log = services_.log;

    std::visit(
        Overloaded{
            [&](const Target::App& app) {
                // Success is silent; an error is logged and told to the user through the main
                // queue.
                services_.workspace.openApplication(
                    app.url, Workspace::OpenConfiguration{},
                    [log, title, tell = tellingFailure()](Workspace::OpenedApplication opened) {
                        if (!opened.error) return;
                        log.error("%{public}s did not open: %{public}s", title, *opened.error);
                        tell(title + " did not open: " + *opened.error);
                    });
            },
            [&](const Target::Url& url) {
                // A pane opens in this desktop's settings program where the edge knows one.
                if (auto pane = Catalog::settingsPaneID(url.url);
                    pane && services_.processes.openSettingsPane(*pane, title))
                    return;
                // Reached when the URL is no settings pane or openSettingsPane returned false, so
                // the workspace opens it instead.
                services_.workspace.open(url.url, [log, title, tell = tellingFailure()](
                                                      std::optional<std::string> failure) {
                    if (!failure) return;
                    log.error("%{public}s did not open: %{public}s", title, *failure);
                    tell(title + " did not open: " + *failure);
                });
            },
            [&](const Target::Shell& shell) { services_.processes.start(shell, title, reportingFailure(title)); },
            [&](const Target::MenuItem& menuItem) {
                // The press runs on the executor, not on the caller's thread. Its result is only
                // logged, never told to the user, and the stop token is not checked.
                services_.executor.run(TaskPriority::userInitiated,
                                       [item = menuItem.item, log, title](std::stop_token) {
                                           if (!item.press())
                                               log.notice("%{public}s: the app refused the press or did not "
                                                          "answer in time",
                                                          title);
                                       });
            },
            // Settings rows are ringed by the settings guide, clipboard rows pasted by the model.
            [](const Target::SettingsRow&) {},
            [](const Target::Clipboard&) {},
            [&](const Target::File& file) { reveal(file.url); },
            [&](const Target::Definition&) { log.error("%{public}s has no value and did not run", title); },
            [&](const Target::StopKeepingAwake&) { services_.keepAwake.stop(); },
            [&](const Target::LockScreen&) { lockScreen(title); },
        },
        command.target().variant());
}

void CommandRunner::reveal(const Url& file) {
    // The file's name stays out of both: the log outlasts the panel, and the title names the key.
    services_.workspace.activateFileViewerSelecting(
        {file}, [log = services_.log, tell = tellingFailure()](std::optional<std::string> failure) {
            if (!failure) return;
            // The message uses revealTitle, not the file's name.
            const std::string message = std::string(revealTitle) + " failed: " + *failure;
            log.error("%{public}s", message);
            tell(message);
        });
}

void CommandRunner::run(const Url& file, bool open) {
    // With open false the file is shown in the file viewer instead of opened.
    if (!open) {
        reveal(file);
        return;
    }
    // The name and path stay out of the log, which outlasts the panel: they are the user's.
    services_.workspace.open(file, [log = services_.log, name = file.lastPathComponent(),
                                    tell = tellingFailure()](std::optional<std::string> failure) {
        if (!failure) return;
        log.error("A file did not open: %{public}s", *failure);
        // Only the last path component reaches the user's message.
        tell(name + " did not open: " + *failure);
    });
}

std::optional<std::int32_t> CommandRunner::start(const ProcessCall& call, const std::string& title,
                                                 ProcessStarter::WhenDone whenDone) {
    return services_.processes.start(call, title, std::move(whenDone));
}

void CommandRunner::lockScreen(const std::string& title) {
    // lockNow returns whether this system has a lock call. Its callback reports any non-zero
    // status through the main queue, e.g. status 1 gives "<title> failed: the session did not lock
    // (status 1)".
    const bool locking = services_.screenLock.lockNow([log = services_.log, title, mainQueue = &services_.mainQueue,
                                                       failed = services_.failed](std::int32_t status) {
        if (status == 0) return;
        log.error("%{public}s did not lock: %d", title, status);
        mainQueue->post([failed, title, status] {
            failed(title + " failed: the session did not lock (status " + std::to_string(status) + ")");
        });
    });
    if (locking) return;
    services_.log.notice("%{public}s: this system has no lock call. Turning the display off instead", title);
    // Started under the lock command's title, so its log lines and failure name that command.
    start(displaySleepCall, title);
}

} // namespace kivo
