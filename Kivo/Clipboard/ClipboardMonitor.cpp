/*
 * Records clipboard changes through a chain of passes on the main thread. runPass may prune,
 * afterPrune reads the change count and takes a snapshot, preparation runs off the main thread,
 * capture saves, and finish schedules the next pass. Each pass carries its loop's task number, and
 * stop() bumps task_ and revision_, so a step whose pass is stale ends without rescheduling.
 * offMain hands results back through the main queue and self_, which the destructor clears.
 */
#include "Kivo/Clipboard/ClipboardMonitor.h"

#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Platform/CancellationError.h"

#include <utility>

namespace kivo {

// One pass's state: its loop's task number, the revision pinned before preparation, the limits to
// save with, and the snapshot and prepared entry filled in along the way.
struct ClipboardMonitor::Pass {
    std::uint64_t task = 0;
    std::int64_t revision = 0;
    ClipboardLimits limits;
    std::optional<Snapshot> snapshot;
    std::optional<ClipboardPreparation> prepared;
};

namespace {

// Cancellation yields no message, so a cancelled step neither logs nor reports.
std::optional<std::string> describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("An unknown error occurred.");
    }
}

} // namespace

// changeCount starts at the board's current count, so what is already on the clipboard is never
// captured, and the first prune comes one period after construction.
ClipboardMonitor::ClipboardMonitor(Pasteboard& board, ClipboardPreferences& preferences, ClipboardSink& store,
                                   Services services)
    : changeCount(board.changeCount()), board_(board), preferences_(preferences), store_(store),
      services_(std::move(services)), lastPruned_(services_.clock.now()),
      self_(std::make_shared<ClipboardMonitor*>(this)) {}

ClipboardMonitor::~ClipboardMonitor() {
    // stop() cancels the wait and the work; clearing the pointer then makes any hand-back still
    // queued find no monitor.
    stop();
    *self_ = nullptr;
}

void ClipboardMonitor::start() {
    if (running_) return;
    running_ = true;
    // The new task number makes timers left from an earlier loop fail runPass's check.
    const auto task = ++task_;
    std::weak_ptr<ClipboardMonitor*> self = self_;
    if (services_.changeNotices)
        unsubscribe_ = services_.changeNotices([self] {
            if (auto monitor = self.lock(); monitor && *monitor) (*monitor)->noticed();
        });
    waiting_ = true;
    wait_ = services_.scheduler.schedule(Seconds(0), [self, task] {
        if (auto monitor = self.lock(); monitor && *monitor) (*monitor)->runPass(task);
    });
}

void ClipboardMonitor::noticed() {
    if (!running_) return;
    // During a pass the notice is only remembered, and finish then schedules the next pass at zero
    // delay.
    if (!waiting_) {
        noticed_ = true;
        return;
    }
    // Between passes the pending wait, up to the whole prune period when notices are on, is
    // replaced by an immediate pass.
    services_.scheduler.cancel(wait_);
    std::weak_ptr<ClipboardMonitor*> self = self_;
    wait_ = services_.scheduler.schedule(Seconds(0), [self, task = task_] {
        if (auto monitor = self.lock(); monitor && *monitor) (*monitor)->runPass(task);
    });
}

void ClipboardMonitor::stop() {
    if (running_) {
        services_.scheduler.cancel(wait_);
        work_.cancel();
    }
    if (auto unsubscribe = std::exchange(unsubscribe_, nullptr)) unsubscribe();
    running_ = false;
    waiting_ = false;
    noticed_ = false;
    // Any in-flight pass now fails isCurrent, or capture's revision check, even if its work was
    // not cancelled in time.
    ++task_;
    ++revision_;
}

bool ClipboardMonitor::isCurrent(const Pass& pass) const { return running_ && pass.task == task_; }

void ClipboardMonitor::offMain(std::shared_ptr<Pass> pass, std::function<void(std::stop_token)> work,
                               std::function<void(std::exception_ptr)> then) {
    std::weak_ptr<ClipboardMonitor*> self = self_;
    MainQueue* queue = &services_.mainQueue;
    // Only the latest handle is kept for stop() to cancel; exceptions from work are caught and
    // passed to then.
    work_ = services_.executor.run(TaskPriority::utility, [self, queue, work = std::move(work), then = std::move(then),
                                                           pass](std::stop_token stop) {
        std::exception_ptr error;
        try {
            work(stop);
        } catch (...) {
            error = std::current_exception();
        }
        queue->post([self, then, error] {
            if (auto monitor = self.lock(); monitor && *monitor) then(error);
        });
    });
}

void ClipboardMonitor::runPass(std::uint64_t task) {
    if (!running_ || task != task_) return;
    waiting_ = false;
    auto pass = std::make_shared<Pass>();
    pass->task = task;
    const auto now = services_.clock.now();
    // With prunePeriod 600, a pass 300 s after the last prune goes straight to afterPrune.
    if (now - lastPruned_ < Clock::duration(Seconds(prunePeriod))) return afterPrune(pass);
    // Taken before pruning, so a prune that keeps failing is tried once a period, not every pass.
    lastPruned_ = now;
    const ClipboardLimits limits = preferences_.limits();
    const auto wallNow = services_.clock.wallNow();
    ClipboardSink* store = &store_;
    offMain(pass, [store, limits, wallNow](std::stop_token) { store->prune(limits, wallNow); },
            [this, pass](std::exception_ptr error) {
                if (!error) {
                    onChange();
                } else if (auto message = describe(error)) {
                    services_.log.error("The clipboard history was not pruned: %{public}s", *message);
                    onStatus(message);
                }
                // Whether or not pruning failed, the pass goes on to read the clipboard.
                afterPrune(pass);
            });
}

void ClipboardMonitor::afterPrune(std::shared_ptr<Pass> pass) {
    if (!isCurrent(*pass)) return;
    const std::int64_t count = board_.changeCount();
    if (count == changeCount) return finish(pass);
    changeCount = count;  // seen from here on, whatever becomes of it
    // The change is already marked seen, so a copy made while recording is off or access is denied
    // is never recorded later.
    if (!preferences_.isEnabled()) return finish(pass);
    if (board_.isAccessDenied()) {
        onStatus(std::string(deniedMessage));
        return finish(pass);
    }
    std::string appID;
    std::string appName(unknownApp);
    // The clipboard's owner made the copy; the app in front may already be another one.
    if (auto source = board_.source()) {
        appID = source->appID;
        if (!source->appName.empty()) appName = source->appName;
    } else if (auto front = services_.frontmostApplication ? services_.frontmostApplication() : std::nullopt) {
        appID = front->bundleIdentifier;
        if (!front->localizedName.empty()) appName = front->localizedName;
    }
    pass->snapshot = snapshot(board_, appID, appName, preferences_, services_.clock.wallNow());
    if (!pass->snapshot) {
        if (auto message = Snapshot::tooLargeMessage(board_, appID, preferences_, services_.locale())) {
            services_.log.notice("A copy was not recorded: %{public}s", *message);
            onStatus(std::move(message));
        }
        return finish(pass);
    }
    // A newer copy arrived while this one was read: the next pass takes it.
    if (board_.changeCount() != count) return finish(pass);
    // capture drops the pass if stop() bumped the revision while it was being prepared.
    pass->revision = revision_;
    pass->limits = preferences_.limits();
    const auto tagging = services_.tagging;
    offMain(pass, [pass, tagging](std::stop_token stop) { pass->prepared = prepare(*pass->snapshot, tagging, stop); },
            [this, pass](std::exception_ptr error) {
                if (error) {
                    if (auto message = describe(error)) onStatus(message);
                    return finish(pass);
                }
                capture(pass);
            });
}

void ClipboardMonitor::capture(std::shared_ptr<Pass> pass) {
    // Recording may have been turned off during preparation; then nothing is saved.
    if (!isCurrent(*pass) || pass->revision != revision_ || !preferences_.isEnabled()) return finish(pass);
    ClipboardSink* store = &store_;
    const auto wallNow = services_.clock.wallNow();
    offMain(pass,
            [store, pass, wallNow](std::stop_token) {
                const auto& prepared = *pass->prepared;
                store->save(prepared.entry, prepared.payload, prepared.thumbnail, pass->limits, wallNow);
            },
            [this, pass](std::exception_ptr error) {
                if (error) {
                    if (auto message = describe(error)) {
                        services_.log.error("A copy was not recorded: %{public}s", *message);
                        onStatus(message);
                    }
                } else {
                    // A successful save clears any earlier status message.
                    onStatus(std::nullopt);
                    onChange();
                }
                finish(pass);
            });
}

void ClipboardMonitor::finish(std::shared_ptr<Pass> pass) {
    // A stale pass schedules nothing, which is what ends the chain after stop().
    if (!isCurrent(*pass)) return;
    // With notices only the pruning needs a timer.
    const double wait = services_.changeNotices ? (std::exchange(noticed_, false) ? 0 : prunePeriod)
                        : preferences_.isEnabled() ? recordingInterval
                                                   : idleInterval;
    // Without notices and with recording on, the next pass comes 0.25 s later; with notices and no
    // notice during the pass, 600 s later.
    waiting_ = true;
    std::weak_ptr<ClipboardMonitor*> self = self_;
    const auto task = pass->task;
    wait_ = services_.scheduler.schedule(Seconds(wait), [self, task] {
        if (auto monitor = self.lock(); monitor && *monitor) (*monitor)->runPass(task);
    });
}

} // namespace kivo
