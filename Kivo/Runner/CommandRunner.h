#pragma once
// Carries out what the user chose in the launcher: opens apps, URLs and files, reveals files,
// presses menu items, sends Apple events, starts shell commands and system tools, holds
// keep-awake periods and locks the screen. Main thread only. Nothing is returned to the
// caller: failures go to the "run" log, a failed Apple event also beeps, and a failed Apple
// event or system tool, an app, link or file that did not open, or a file the file manager did
// not show, is also told to `failed`.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Runner/KeepAwake.h"
#include "Kivo/Runner/ProcessStarter.h"
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/ResultRow.h"
#include "Platform/Clock.h"
#include "Platform/Logger.h"
#include "Platform/ScreenLock.h"
#include "Platform/SystemSound.h"
#include "Platform/Url.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class CommandRunner {
public:
    // Every service outlives the runner and the work it leaves running (opens, presses,
    // children, Apple events).
    struct Services {
        Workspace& workspace;
        ProcessStarter& processes;
        KeepAwake& keepAwake;
        ScreenLock& screenLock;
        SystemSound& sound;
        AppleEventSender& appleEvents;
        Executor& executor;    // menu presses, at user-initiated priority
        MainQueue& mainQueue;  // the beep after a failed Apple event
        const Clock& clock;    // the date a run starts at
        Logger log;            // Log::run
        // What the user chose failed after the panel went, e.g. "Set Volume failed: Connection
        // failure: Connection refused" or "Google Search did not open: no web browser was
        // found". Main thread.
        std::function<void(const std::string& message)> failed = [](const std::string&) {};
        // The bundle id of the scriptable app that Kivo answers itself, through the desktop's own
        // tools (the desktop's settings); empty where there is none. What it refuses with is the
        // tools' words, never the user's data, so the log keeps them whole.
        std::string desktopSettingsID = {};
    };

    // What a bare menu command is logged as: menu titles may hold the user's own data.
    static constexpr std::string_view menuItemTitle = "A menu item";
    // What a reveal that failed is told and logged as: the footer's name for the key.
    static constexpr std::string_view revealTitle = "Show in File Manager";
    // What the lock falls back to where the system has no immediate lock.
    static const ProcessCall displaySleepCall;

    explicit CommandRunner(Services services);

    // What to tell the user instead of running the row, when the program it would start is
    // not on this machine (e.g. "Toggle Mute cannot run: pactl is not installed"); none when
    // the row can go ahead.
    std::optional<std::string> whyNotRunning(const ResultRow& row) const;
    // The row's invocation when it has one, else its command.
    void run(const ResultRow& row);
    void run(const Command& command);
    // Opens the file or folder with its default app, or reveals it in the file manager.
    void run(const Url& file, bool open);
    // The child's pid, or none when it did not start (logged; `whenDone` is then never called).
    std::optional<std::int32_t> start(const ProcessCall& call, const std::string& title,
                                      ProcessStarter::WhenDone whenDone = {});

private:
    std::optional<ProcessCall> processCall(const ActionInvocation& invocation, const std::string& title,
                                           std::chrono::system_clock::time_point now);
    void runInvocation(const ActionInvocation& invocation, const std::string& title);
    void lockScreen(const std::string& title);
    void reveal(const Url& file);
    // Passes a failure of the tool started for `title` on to `failed`.
    ProcessStarter::WhenDone reportingFailure(const std::string& title) const;
    // Passes a message from any thread on to `failed`, on the main thread.
    std::function<void(std::string)> tellingFailure() const;

    Services services_;
};

} // namespace kivo
