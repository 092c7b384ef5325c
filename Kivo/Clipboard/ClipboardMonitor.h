#pragma once
// Records what the user copies in any app: looks at the clipboard's change count (every 0.25 s while
// recording is on, every 5 s while it is off, or only when the clipboard says it changed where it
// can), classifies a new change, prepares the entry off the main thread and saves it; prunes the
// history every ten minutes. Passes never overlap, and a capture that a stop() overtook is
// dropped. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardPreparation.h"
#include "Kivo/Clipboard/ClipboardSink.h"
#include "Kivo/Clipboard/ClipboardSnapshot.h"
#include "Platform/Clock.h"
#include "Platform/Locale.h"
#include "Platform/Logger.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class ClipboardPreferences;

class ClipboardMonitor {
public:
    using Snapshot = ClipboardSnapshot;
    static constexpr std::string_view ownWriteType = pasteboardType::ownWrite;

    static constexpr double recordingInterval = 0.25;
    static constexpr double idleInterval = 5;
    static constexpr double prunePeriod = 600;
    static constexpr std::string_view deniedMessage = "Clipboard access is denied by the desktop.";
    static constexpr std::string_view unknownApp = "Unknown app";

    struct Services {
        Scheduler& scheduler;
        Clock& clock;
        Executor& executor;
        MainQueue& mainQueue;
        // The app in front when a change is seen; none when nothing is.
        std::function<std::optional<RunningApplication>()> frontmostApplication;
        ClipboardPreparation::Tagging tagging;
        // Calls the given function on the main thread whenever the change count may have moved,
        // until the function it returns is called; none: the count is polled.
        std::function<std::function<void()>(std::function<void()>)> changeNotices = {};
        // Where a copy left out for its size, and a copy or prune that failed, are noted.
        Logger log = {};
        // The user's locale, for the sizes in messages.
        std::function<Locale()> locale = [] { return Locale::current(); };
    };

    // Takes the clipboard's current count as seen: what is on it now is never recorded. All must
    // outlive the monitor.
    ClipboardMonitor(Pasteboard& board, ClipboardPreferences& preferences, ClipboardSink& store, Services services);
    ~ClipboardMonitor();

    ClipboardMonitor(const ClipboardMonitor&) = delete;
    ClipboardMonitor& operator=(const ClipboardMonitor&) = delete;

    void start();
    // Ends the polling (or the notices) and drops a capture in flight.
    void stop();
    bool isRunning() const { return running_; }

    static std::optional<Snapshot> snapshot(const Pasteboard& board, std::string appID, std::string appName,
                                            const ClipboardPreferences& preferences, Snapshot::Date now) {
        return Snapshot::take(board, std::move(appID), std::move(appName), preferences, now);
    }
    static ClipboardPreparation prepare(const Snapshot& snapshot, const ClipboardPreparation::Tagging& tagging,
                                        std::stop_token stop = {}) {
        return ClipboardPreparation::prepare(snapshot, tagging, stop);
    }

    // The count last taken as seen; the controller re-bases it after settings change.
    std::int64_t changeCount = 0;
    std::int64_t revision() const { return revision_; }

    std::function<void()> onChange = [] {};
    std::function<void(std::optional<std::string>)> onStatus = [](std::optional<std::string>) {};

private:
    struct Pass;
    void runPass(std::uint64_t task);
    void afterPrune(std::shared_ptr<Pass> pass);
    void capture(std::shared_ptr<Pass> pass);
    void finish(std::shared_ptr<Pass> pass);
    void noticed();
    bool isCurrent(const Pass& pass) const;
    // Runs blocking work on the utility pool and hands its outcome back on the main thread.
    void offMain(std::shared_ptr<Pass> pass, std::function<void(std::stop_token)> work,
                 std::function<void(std::exception_ptr)> then);

    Pasteboard& board_;
    ClipboardPreferences& preferences_;
    ClipboardSink& store_;
    Services services_;
    bool running_ = false;
    std::uint64_t task_ = 0;  // identifies the polling loop; a stopped loop's passes end quietly
    Scheduler::Token wait_;
    bool waiting_ = false;  // between passes, with the next one scheduled
    bool noticed_ = false;  // a notice came during a pass: the next pass follows at once
    std::function<void()> unsubscribe_;
    TaskHandle work_;
    std::int64_t revision_ = 0;
    Clock::TimePoint lastPruned_;
    // Cleared when the monitor goes, so that late hand-backs find nobody.
    std::shared_ptr<ClipboardMonitor*> self_;
};

} // namespace kivo
