/*
 * Tests ClipboardMonitor with manual clock, scheduler, executor and main queue, so each step of
 * its loop can be run by hand. Each pass compares the pasteboard's change count with the last one
 * seen. It reads and prepares a new copy as executor work and saves it to the sink back on the
 * main queue. Passes come every 0.25 s while recording is on and every 5 s while it is off. A
 * prune follows every 600 s. When a change-notice subscriber is supplied, notices replace the
 * polling, and only the prune timer is left.
 */
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "KivoClipboard/ClipboardError.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Records what reaches the store; fails when told to.
class RecordingSink final : public ClipboardSink {
public:
    // Throws the chosen error instead of saving, which drives the status tests. Otherwise it keeps
    // only each entry's text and the limits it was given.
    void save(const ClipboardEntry& entry, const ClipboardPayload&, const Bytes&, const ClipboardLimits& limits, Date) override {
        if (failSave) throw ClipboardError(*failSave);
        saved.push_back(entry.text);
        savedLimits = limits;
    }
    void prune(const ClipboardLimits&, Date) override {
        // The count rises before the throw, so failed prunes are counted too.
        ++prunes;
        if (failPrune) throw ClipboardError(ClipboardError::Case::storage);
    }
    std::vector<std::string> saved;
    std::optional<ClipboardLimits> savedLimits;
    int prunes = 0;
    bool failPrune = false;
    std::optional<ClipboardError::Case> failSave;
};

// Builds a one-item pasteboard copy holding the text as UTF-8 plain text.
PasteboardItem text(std::string_view value) { return PasteboardItem{{{"public.utf8-plain-text", bytesOf(value)}}}; }

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() {
        preferences.setEnabled(true);
        // This copy is made before the monitor exists, so its change count is the baseline and it
        // is never recorded.
        board.copy({text("already there")});
        monitor = std::make_unique<ClipboardMonitor>(
            board, preferences, sink,
            ClipboardMonitor::Services{scheduler, clock, executor, mainQueue,
                                       [] { return RunningApplication{"gedit", "Text Editor", 5, std::nullopt, true}; }, {},
                                       {}, Logger(log, "dev.mervato.kivo", "clipboard"), [] { return Locale("en_US"); }});
        // `changes` counts the monitor's change notices. `statuses` keeps every status it reports,
        // including clears as nullopt.
        monitor->onChange = [this] { ++changes; };
        monitor->onStatus = [this](std::optional<std::string> message) { statuses.push_back(message); };
    }

    // Lets background work and its hand-backs run until nothing is left.
    void settle() {
        // Background work can post to the main queue, and that work can post more. The loop stops
        // only when both report nothing run.
        while (executor.runAll() + mainQueue.drain() > 0) {
        }
    }
    // Moves time on, running passes as they fall due, with their background work.
    void advance(double seconds) {
        settle();
        const auto until = clock.now() + Clock::duration(Seconds(seconds));
        while (true) {
            scheduler.runDue();
            settle();
            if (clock.now() >= until) break;
            clock.advance(Seconds(0.05));
        }
        scheduler.runDue();
        settle();
    }

    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryPasteboard board;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    RecordingSink sink;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::unique_ptr<ClipboardMonitor> monitor;
    int changes = 0;
    std::vector<std::optional<std::string>> statuses;
};

TEST_F(MonitorTest, RecordsACopyWithinAQuarterSecondButNotWhatWasThereBefore) {
    monitor->start();
    // A second of passes reads nothing new, because the change count has not moved since the
    // baseline.
    advance(1);
    EXPECT_TRUE(sink.saved.empty());
    board.copy({text("new copy")});
    advance(0.25);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"new copy"}));
    EXPECT_EQ(changes, 1);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), std::nullopt) << "a save clears the status";
    EXPECT_EQ(sink.savedLimits, preferences.limits());
}

TEST_F(MonitorTest, WaitsAQuarterSecondWhileRecordingAndFiveSecondsOtherwise) {
    monitor->start();
    scheduler.runDue();
    settle();
    // A pass does not read the pasteboard while its change count equals the last one seen.
    EXPECT_EQ(board.readCount(), 0) << "nothing read while the count stands still";
    board.copy({text("a")});
    clock.advance(Seconds(0.24));
    scheduler.runDue();
    settle();
    EXPECT_TRUE(sink.saved.empty());
    clock.advance(Seconds(0.01));
    scheduler.runDue();
    settle();
    EXPECT_EQ(sink.saved.size(), 1u);

    preferences.setEnabled(false);
    // Turning recording off does not cancel the 0.25 s pass already scheduled. That pass runs and
    // then schedules the next one 5 s later. So "b" is still unsaved after 4.5 s, and saved once
    // 5.1 s have passed.
    advance(0.25);  // the pass already waiting runs, and then waits 5 s
    preferences.setEnabled(true);
    board.copy({text("b")});
    advance(4.5);
    EXPECT_EQ(sink.saved.size(), 1u);
    advance(0.6);
    EXPECT_EQ(sink.saved.size(), 2u);
}

TEST_F(MonitorTest, TwoCopiesWithinOneIntervalGiveOneRecord) {
    monitor->start();
    advance(0.3);
    board.copy({text("first")});
    board.copy({text("second")});
    advance(0.3);
    // Both copies fall between two passes, so the pass sees only the latest content.
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"second"}));
}

TEST_F(MonitorTest, ACopyMadeWhileRecordingIsOffIsNeverRecorded) {
    // While recording is off, a pass takes the new change count as seen without saving. Turning
    // recording on later therefore does not record the copy.
    preferences.setEnabled(false);
    monitor->start();
    board.copy({text("secret while off")});
    advance(6);
    preferences.setEnabled(true);
    advance(6);
    EXPECT_TRUE(sink.saved.empty());
}

TEST_F(MonitorTest, PassesNeverOverlapAndACopyDuringPreparationIsTakenNext) {
    monitor->start();
    advance(0.3);
    board.copy({text("slow")});
    clock.advance(Seconds(0.25));
    scheduler.runDue();
    // The pass is now preparing the copy on the executor. The scheduler runs again 2 s later, yet
    // no second pass starts. "meanwhile" is left for the pass after "slow" is saved.
    EXPECT_EQ(executor.pendingCount(), 1u) << "preparing";
    board.copy({text("meanwhile")});
    clock.advance(Seconds(2));
    scheduler.runDue();
    EXPECT_EQ(executor.pendingCount(), 1u) << "no second pass while one is under way";
    settle();
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"slow"}));
    advance(0.25);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"slow", "meanwhile"}));
}

TEST_F(MonitorTest, StopDuringPreparationDropsTheCaptureSilently) {
    monitor->start();
    advance(0.3);
    board.copy({text("dropped")});
    clock.advance(Seconds(0.25));
    scheduler.runDue();
    ASSERT_EQ(executor.pendingCount(), 1u);
    statuses.clear();
    // Stopping while a pass is preparing makes its result be dropped, with no save and no status.
    // No timer stays scheduled.
    monitor->stop();
    settle();
    EXPECT_TRUE(sink.saved.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the loop ended";

    // The controller re-bases and restarts: what is there now is not recorded either.
    monitor->changeCount = board.changeCount();
    monitor->start();
    advance(1);
    EXPECT_TRUE(sink.saved.empty());
}

TEST_F(MonitorTest, ACopyThatChangesWhileItIsReadIsLeftForTheNextPass) {
    monitor->start();
    advance(0.3);
    // The hook clears itself and then copies again during the read, so it fires only once. The
    // pass sees the change count move under it and saves nothing. The next pass saves "newer".
    board.onRead = [this] {
        board.onRead = nullptr;
        board.copy({text("newer")});
    };
    board.copy({text("older")});
    advance(0.25);
    EXPECT_TRUE(sink.saved.empty());
    advance(0.25);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"newer"}));
}

TEST_F(MonitorTest, FailuresAreReportedAndTheNextSaveClearsThem) {
    monitor->start();
    advance(0.3);
    // A save failing with the full case shows the storage-full status. The next successful save
    // reports nullopt to clear it.
    sink.failSave = ClipboardError::Case::full;
    board.copy({text("too big")});
    advance(0.25);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Clipboard storage is full. Remove items, unpin entries, or increase the storage limit.");
    sink.failSave.reset();
    board.copy({text("fits")});
    advance(0.25);
    EXPECT_EQ(statuses.back(), std::nullopt);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"fits"}));
}

TEST_F(MonitorTest, DeniedAccessIsReportedOncePerChangeWithoutReading) {
    // With access denied, each change is reported once, and the pasteboard is never read.
    board.setAccessDenied(true);
    monitor->start();
    board.copy({text("a")});
    advance(1);
    board.copy({text("b")});
    advance(1);
    EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>(2, "Clipboard access is denied by the desktop.")));
    EXPECT_EQ(board.readCount(), 0);
}

// The desktop's clipboard hands over a copy too large for the history cut or not at all; the user,
// who will look for the copy, is told why it is missing, and the log says it once, unless it was
// not to be recorded anyway.
TEST_F(MonitorTest, ACopyTooLargeForTheHistoryIsReportedAndLoggedAndTheNextSaveClearsIt) {
    using Kind = PasteboardOversize::Kind;
    struct Case {
        const char* name;
        PasteboardOversize oversize;
        std::string message;
        // Turns off the recording of this kind.
        void (ClipboardPreferences::*keepNone)(bool);
    };
    // Sizes are shown in megabytes of one million bytes with one decimal: 1,572,864 bytes is 1.6
    // MB and 1,048,576 is 1.0 MB. The file count 812,345 uses the en_US grouping from the
    // monitor's locale.
    const std::vector<Case> cases{
        {"text", {Kind::text, 1'572'864, 1'048'576},
         "This text of 1.6 MB is too large for the clipboard history (the limit is 1.0 MB).",
         &ClipboardPreferences::setSaveText},
        {"image", {Kind::image, 82'600'000, 33'554'432},
         "This image of 82.6 MB is too large for the clipboard history (the limit is 33.6 MB).",
         &ClipboardPreferences::setSaveImages},
        {"files", {Kind::files, 45'000'000, 33'554'432, 812'345},
         "This copy of 812,345 files is too large for the clipboard history: their list takes 45.0 MB (the limit is "
         "33.6 MB).",
         &ClipboardPreferences::setSaveFiles},
    };
    monitor->start();
    advance(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statuses.clear();
        log->clear();
        // An oversized copy saves nothing. It shows its message once and logs one line with the "A
        // copy was not recorded: " prefix, and the next copy that fits clears the status.
        board.copyOversized(c.oversize);
        advance(0.25);
        EXPECT_TRUE(sink.saved.empty());
        EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>{c.message}));
        ASSERT_EQ(log->lines().size(), 1u);
        EXPECT_EQ(log->lines().front().text, "A copy was not recorded: " + c.message);
        board.copy({text("fits")});
        advance(0.25);
        EXPECT_EQ(statuses.back(), std::nullopt);
        sink.saved.clear();

        statuses.clear();
        (preferences.*c.keepNone)(false);
        board.copyOversized(c.oversize);
        advance(0.25);
        (preferences.*c.keepNone)(true);
        board.copyOversized(c.oversize, PasteboardSource{"nautilus", "Files"});
        // The exclusion is set after the copy but before the pass runs, so it is checked when the
        // pass looks at the copy.
        preferences.setExcludedApps({{"nautilus", "Files"}});
        advance(0.25);
        preferences.setExcludedApps({});
        EXPECT_TRUE(statuses.empty()) << "not recorded or an excluded app: nothing to explain";
        EXPECT_EQ(log->lines().size(), 1u);
    }
}

TEST_F(MonitorTest, PrunesEveryTenMinutesEvenWhenItKeepsFailing) {
    // Pruning runs even with recording off. The first prune comes 600 s after start. A failing
    // prune shows the disk-space status and waits a full period before trying again: at 1195 s the
    // count is still 1, and by 1210 s it is 2. Only the successful prune reports a change.
    sink.failPrune = true;
    preferences.setEnabled(false);
    monitor->start();
    advance(599);
    EXPECT_EQ(sink.prunes, 0) << "the first prune comes 600 s after creation";
    advance(6);
    EXPECT_EQ(sink.prunes, 1);
    EXPECT_EQ(statuses.back(), "Clipboard history could not be saved. Check available disk space.");
    advance(590);
    EXPECT_EQ(sink.prunes, 1) << "a failing prune is not retried every pass";
    sink.failPrune = false;
    advance(15);
    EXPECT_EQ(sink.prunes, 2);
    EXPECT_EQ(changes, 1) << "a successful prune reports a change";
}

TEST_F(MonitorTest, TheClipboardOwnerIsTheSourceAndAnExcludedOwnerIsSkipped) {
    std::vector<std::string> apps;
    // This monitor has no frontmost application, and its tagger records each source as "id/name"
    // and returns no tags. The pasteboard's owner becomes the source. A copy with no owner is
    // tagged with an empty id and "Unknown app".
    monitor = std::make_unique<ClipboardMonitor>(
        board, preferences, sink,
        ClipboardMonitor::Services{scheduler, clock, executor, mainQueue, [] { return std::optional<RunningApplication>(); },
                                   [&](ClipboardKind, const std::string&, const std::string& name, const std::string& id,
                                       const std::optional<Url>&, const std::vector<Url>&) {
                                       apps.push_back(id + "/" + name);
                                       return std::vector<ClipboardTag>{};
                                   }});
    monitor->start();
    board.copy({text("password")}, PasteboardSource{"keepassxc", "KeePassXC"});
    advance(0.3);
    board.copy({text("note")}, PasteboardSource{"gedit", "Text Editor"});
    advance(0.3);
    board.copy({text("from nobody known")});
    advance(0.3);
    // The first owner's copy is neither saved nor tagged, while the other two copies are.
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"note", "from nobody known"}));
    EXPECT_EQ(apps, (std::vector<std::string>{"gedit/Text Editor", "/Unknown app"}));
}

TEST_F(MonitorTest, WithChangeNoticesItLooksOnlyWhenToldAndOtherwiseWakesOnlyToPrune) {
    std::function<void()> notify;
    int subscriptions = 0;
    // The subscriber keeps the notice callback and returns an unsubscribe function that clears it.
    // The monitor subscribes on each start and stops polling. A minute passes with nothing read
    // until a notice comes.
    monitor = std::make_unique<ClipboardMonitor>(
        board, preferences, sink,
        ClipboardMonitor::Services{scheduler, clock, executor, mainQueue, [] { return std::optional<RunningApplication>(); },
                                   {},
                                   [&](std::function<void()> notice) {
                                       notify = std::move(notice);
                                       ++subscriptions;
                                       return std::function<void()>([&] { notify = nullptr; });
                                   }});
    monitor->start();
    advance(1);
    ASSERT_TRUE(notify);
    board.copy({text("unannounced")});
    advance(60);
    EXPECT_TRUE(sink.saved.empty()) << "nothing polls";
    notify();
    advance(0);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"unannounced"}));

    // A notice during a pass brings the next pass at once, after it: passes still never overlap.
    board.copy({text("slow")});
    // A notice that arrives while a pass is preparing does not start a second pass. It brings
    // another pass straight after the current one, which then saves "meanwhile".
    notify();
    scheduler.runDue();
    ASSERT_EQ(executor.pendingCount(), 1u) << "preparing";
    board.copy({text("meanwhile")});
    notify();
    EXPECT_EQ(executor.pendingCount(), 1u);
    advance(0);
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"unannounced", "slow", "meanwhile"}));

    // While recording is off a notice only takes the copy as seen.
    preferences.setEnabled(false);
    board.copy({text("while off")});
    notify();
    advance(0);
    preferences.setEnabled(true);
    notify();
    advance(0);
    EXPECT_EQ(sink.saved.size(), 3u);

    EXPECT_EQ(sink.prunes, 0);
    // The prune timer still runs on its period when notices are in use.
    advance(ClipboardMonitor::prunePeriod);
    EXPECT_EQ(sink.prunes, 1) << "the one timer left";
    // Stop unsubscribes and leaves no timers, and start subscribes again, which makes two
    // subscriptions.
    monitor->stop();
    EXPECT_FALSE(notify) << "stop ends the notices";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    monitor->start();
    EXPECT_EQ(subscriptions, 2);
    // The monitor holds the unsubscribe function, which refers to the local `notify`. It is
    // destroyed first so it does not outlive that local.
    monitor.reset();  // before the notices it holds go
}

} // namespace
