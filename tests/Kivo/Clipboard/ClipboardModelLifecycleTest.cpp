#include "ClipboardModelHarness.h"

#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "tests/Support/ClipboardRefusals.h"
#include "tests/Support/SqliteFile.h"
#include "tests/Support/WithoutWriteAccess.h"

namespace kivo::test {
namespace {

const std::string storageMessage(ClipboardError::errorDescription(ClipboardError::Case::storage));
const std::string fullMessage(ClipboardError::errorDescription(ClipboardError::Case::full));

TEST(ClipboardModelLifecycle, StartOpensTheStoreOffTheMainThreadAndBecomesReady) {
    ModelHarness h;
    h.seed({{"alpha"}, {"beta", 1}});
    bool done = false;
    h.model->recording().start(std::nullopt, true, [&] { done = true; });
    // Nothing happens on the calling thread: opening waits on the store thread.
    EXPECT_FALSE(h.model->recording().isReady());
    EXPECT_EQ(h.storeThread.pendingCount(), 1u);
    EXPECT_EQ(h.store, nullptr);
    h.settle();
    EXPECT_TRUE(done);
    EXPECT_TRUE(h.model->recording().isReady());
    EXPECT_EQ(h.store->prunes, 1);
    EXPECT_EQ(h.model->usage().totalCount(), 2);
    EXPECT_GT(h.model->usage().storedBytes(), 0);
    ASSERT_NE(h.monitor, nullptr);
    EXPECT_EQ(h.monitor->events, (std::vector<std::string>{"rebase 7", "start"}));
    // Closed: no search ran.
    EXPECT_TRUE(h.store->searches.empty());

    // A second start opens nothing.
    auto first = h.store;
    bool again = false;
    h.model->recording().start(std::nullopt, true, [&] { again = true; });
    EXPECT_TRUE(again);
    EXPECT_EQ(h.storeThread.pendingCount(), 0u);
    EXPECT_EQ(h.store, first);
}

TEST(ClipboardModelLifecycle, AStoreThatCannotOpenLeavesTheModelFailedButUsable) {
    ModelHarness h;
    h.openFails = true;
    h.model->recording().start(std::nullopt, true);
    h.settle();
    EXPECT_FALSE(h.model->recording().isReady());
    EXPECT_EQ(h.monitor, nullptr);
    EXPECT_EQ(h.model->status(), storageMessage);
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    EXPECT_FALSE(h.model->list().isSearching());
    EXPECT_EQ(h.storeThread.pendingCount(), 0u);
    // open() clears the status line like any opening.
    EXPECT_EQ(h.model->status(), std::nullopt);
}

TEST(ClipboardModelLifecycle, APruneFailureAtStartIsShownAndTheHistoryStillStarts) {
    ModelHarness h;
    h.model->recording().start(std::nullopt, true);
    h.storeThread.runNext();  // open
    h.main.drain();
    h.store->failures[FailingStore::Op::prune] = ClipboardError::Case::full;
    h.settle();
    EXPECT_TRUE(h.model->recording().isReady());
    EXPECT_EQ(h.model->status(), fullMessage);
    EXPECT_EQ(h.monitor->events, (std::vector<std::string>{"rebase 7", "start"}));
}

// A copy made while a long history still opens is new: the monitor starts from the clipboard as it
// was when the history was started, not as it is once the store is open.
TEST(ClipboardModelLifecycle, ACopyMadeWhileTheStoreOpensIsRecorded) {
    ModelHarness h;
    h.changeCount = 3;
    h.model->recording().start(std::nullopt, true);
    h.changeCount = 4;  // the reader reports the copy before the store is open
    h.settle();
    ASSERT_NE(h.monitor, nullptr);
    EXPECT_EQ(h.monitor->events, (std::vector<std::string>{"rebase 3", "start"}));
}

TEST(ClipboardModelLifecycle, AFailedOpeningIsLoggedWithItsCauseAndUnreadableRowsOnce) {
    {
        ModelHarness h;
        h.openFails = true;
        h.model->recording().start(std::nullopt, true);
        h.settle();
        ASSERT_EQ(h.log->lines().size(), 1u);
        EXPECT_EQ(h.log->lines().front().text,
                  "The clipboard history " + h.file.string() + " did not open: " + storageMessage);
    }
    ModelHarness h;
    h.seed({{"alpha"}, {"beta", 1}, {"gamma", 2}});
    SqliteFile(h.file).exec("UPDATE entries SET kind='video' WHERE text='beta'");
    const std::string rowid = *SqliteFile(h.file).rows("SELECT rowid FROM entries WHERE text='beta'").at(0).at(0);
    h.startOpen();
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"gamma", "alpha"}));
    EXPECT_NE(h.monitor, nullptr) << "recording goes on";
    EXPECT_EQ(h.model->status(), std::nullopt);
    ASSERT_EQ(h.log->lines().size(), 1u);
    EXPECT_EQ(h.log->lines().front().text, "Row " + rowid + " of the clipboard history " + h.file.string() +
                                               " cannot be read; it is left in the file and out of the history.");
}

// A history that can only be read is shown whole, and says that nothing is recorded and why. The
// monitor still watches, to record again once the file can be written.
TEST(ClipboardModelLifecycle, AHistoryThatCanOnlyBeReadIsShownWithRecordingOff) {
    ModelHarness h;
    h.openedReadOnly = "Read-only file system";
    h.startOpen({{"alpha"}, {"beta", 1}});
    const std::string off = "Recording is off: the clipboard history can only be read (Read-only file system).";
    EXPECT_TRUE(h.model->recording().isReady());
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"beta", "alpha"}));
    EXPECT_EQ(h.model->usage().totalCount(), 2);
    ASSERT_NE(h.monitor, nullptr);
    EXPECT_EQ(h.monitor->events, (std::vector<std::string>{"rebase 7", "start"}));
    EXPECT_EQ(h.store->prunes, 0) << "pruning would write";
    EXPECT_EQ(h.model->recording().recordingOff(), off);
    EXPECT_EQ(h.model->status(), std::nullopt) << "the opening cleared the status line";
    h.settings.write();
    h.settle();
    EXPECT_EQ(h.store->prunes, 0);
    h.monitor->onStatus(std::string("The clipboard history can only be read (Read-only file system); nothing was changed."));
    EXPECT_EQ(h.model->status(), std::nullopt) << "a copy that could not be saved: the line says why already";
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    EXPECT_EQ(h.model->recording().recordingOff(), off) << "it lasts";
    ASSERT_FALSE(h.log->lines().empty());
    EXPECT_EQ(h.log->lines().back().text, off);
}

// The history's folder could not be written when the history opened. Once it can be again,
// recording comes back without a restart, as after a full disk: the next copy is recorded, and the
// line above the list stops saying that recording is off, also when the history is shown first.
TEST(ClipboardModelLifecycle, RecordingComesBackWhenTheHistoryCanBeWrittenAgain) {
    const auto copy = [](MemoryPasteboard& board, std::string_view text) {
        board.copy({PasteboardItem{{{"public.utf8-plain-text", bytesOf(text)}}}});
    };
    const std::string off = "Recording is off: the clipboard history can only be read (Permission denied).";
    for (const bool showFirst : {false, true}) {
        SCOPED_TRACE(showFirst ? "shown before the next copy" : "copied at once");
        ModelHarness h;
        MemoryPasteboard board;
        h.board = &board;
        h.seed({{"alpha"}});
        const auto folder = h.file.parent_path();
        const std::string seen = withoutWriteAccess(h.folder.path(), folder, [&] {
            std::string out;
            const auto look = [&] {
                out += h.model->recording().recordingOff().value_or("recording") + " | " +
                       h.model->status().value_or("no status") + " |";
                for (const auto& title : h.titles()) out += " " + title;
                out += "\n";
            };
            h.startOpen();
            copy(board, "while read-only");
            h.pass();
            look();
            ::chmod(folder.c_str(), 0700);
            if (showFirst) {
                h.model->close();
                h.model->open(ClipboardModel::Mode::paste, std::nullopt);
                h.settle();
                look();
            }
            copy(board, "writable again");
            h.pass();
            look();
            out += h.log->lines().back().text;
            return out;
        });
        EXPECT_EQ(seen, off + " | no status | alpha\n" + (showFirst ? "recording | no status | alpha\n" : "") +
                            "recording | no status | writable again alpha\n"
                            "The clipboard history can be written again; recording is on.");
        EXPECT_EQ(ClipboardStore(h.file).count(), 2u);
    }
}

// The history's folder stops taking writes while Kivo records. The line above the list and the log
// say why a copy was not recorded (only a full disk speaks of disk space), and the next copy once
// the folder takes writes again is recorded and clears the line.
TEST(ClipboardModelLifecycle, ACopyTheFolderRefusesSaysWhyOnTheLineAndInTheLog) {
    std::string skipped;
    for (const auto& row : clipboardRefusals()) {
        ModelHarness h;
        MemoryPasteboard board;
        h.board = &board;
        const auto result = withRefusal(row.refusal, h.folder.path(), h.file.parent_path(), [&](const FolderSwitch& refuse, const FolderSwitch& allow) {
            std::string out;
            const auto copy = [&](const std::string& text) {
                board.copy({PasteboardItem{{{"public.utf8-plain-text", bytesOf(text)}}}});
                h.pass();
                out += h.model->status().value_or("no status") + " |";
                for (const auto& title : h.titles()) out += " " + title;
                out += "\n";
            };
            h.startOpen();
            copy("before");
            const std::size_t logged = h.log->lines().size();
            refuse();
            copy("refused " + std::string(20'000, 'r'));
            for (std::size_t line = logged; line < h.log->lines().size(); ++line) out += h.log->lines()[line].text + "\n";
            allow();
            copy("allowed");
            out += h.model->recording().recordingOff().value_or("recording");
            return out;
        });
        if (!result) {
            skipped += std::string(skipped.empty() ? "" : ", ") + row.name;
            continue;
        }
        EXPECT_EQ(*result, "no status | before\n" + row.message + " | before\nA copy was not recorded: " + row.message +
                               "\nno status | allowed before\nrecording")
            << row.name;
    }
    if (!skipped.empty()) GTEST_SKIP() << "not here (mounts need root): " << skipped;
}

// Garbage over the file's first page: the file is kept aside byte for byte, a fresh history opens
// and records, and the user is told once where the old one is; the log says it too.
TEST(ClipboardModelLifecycle, ADamagedHistoryIsKeptAsideAndAFreshOneRecords) {
    ModelHarness h;
    h.seed({{"alpha"}, {"beta", 1}});
    std::string bytes = readFile(h.file);
    ASSERT_GT(bytes.size(), 4096u);
    std::fill(bytes.begin(), bytes.begin() + 4096, 'k');
    writeFile(h.file, bytes);

    h.startOpen();
    ASSERT_TRUE(h.model->recording().isReady());
    EXPECT_FALSE(h.model->recording().startError());
    // Named by the harness's clock, in UTC.
    const auto kept = h.file.parent_path() / "history.sqlite.damaged-2023-11-16T02-00-00";
    EXPECT_EQ(readFile(kept), bytes);
    const std::string notice = "The clipboard history file was damaged. It is kept as it was at " + kept.string() +
                               ", and a new history was started.";
    EXPECT_EQ(h.model->recording().notice(), notice);
    ASSERT_FALSE(h.log->lines().empty());
    EXPECT_EQ(h.log->lines().front().text, notice);

    ASSERT_NE(h.monitor, nullptr) << "recording goes on";
    h.store->store.save(ClipboardEntry(Uuid::random(), "after", "after", ClipboardKind::text, "", "",
                                       h.clock.wallNow(), false, 0, {}),
                        ClipboardPayload::text("after"), {}, roomyLimits(), h.clock.wallNow());
    h.monitor->onChange();
    h.settle();
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"after"}));
    EXPECT_EQ(ClipboardStore(h.file).count(), 1u);

    // Shown while the history was open: the next opening does not repeat it.
    h.model->close();
    EXPECT_EQ(h.model->recording().notice(), std::nullopt);
    h.model->open(ClipboardModel::Mode::browse, std::nullopt);
    EXPECT_EQ(h.model->recording().notice(), std::nullopt);
    EXPECT_EQ(readFile(kept), bytes);
}

// A newer version's file stays where that version looks for it, untouched; this version keeps its
// own history beside it, says so when it starts that file, and finds it again at the next start.
TEST(ClipboardModelLifecycle, ANewerVersionsHistoryIsLeftToItAndThisVersionKeepsItsOwnBeside) {
    ModelHarness h;
    h.seed({{"theirs"}});
    SqliteFile(h.file).exec("PRAGMA user_version = 5");
    const std::string before = readFile(h.file);

    h.startOpen();
    ASSERT_TRUE(h.model->recording().isReady());
    const auto own = h.file.parent_path() / "history-v4.sqlite";
    EXPECT_EQ(h.model->recording().notice(),
              "The clipboard history at " + h.file.string() +
                  " was written by a newer version of Kivo and is left as it is for that version. This version "
                  "keeps its history in history-v4.sqlite beside it.");
    EXPECT_TRUE(h.titles().empty());
    h.store->store.save(ClipboardEntry(Uuid::random(), "mine", "mine", ClipboardKind::text, "", "", h.clock.wallNow(),
                                       false, 0, {}),
                        ClipboardPayload::text("mine"), {}, roomyLimits(), h.clock.wallNow());
    EXPECT_EQ(ClipboardStore(own).count(), 1u);

    h.make();
    h.model->recording().start(std::nullopt, true);
    h.settle();
    h.model->open(ClipboardModel::Mode::browse, std::nullopt);
    h.settle();
    EXPECT_EQ(h.model->recording().notice(), std::nullopt);
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"mine"}));
    EXPECT_EQ(readFile(h.file), before);
    EXPECT_EQ(SqliteFile(h.file).value("PRAGMA user_version"), "5");
}

TEST(ClipboardModelLifecycle, WithoutMonitoringASettingsChangePrunesAndRestartsNothing) {
    ModelHarness h;
    h.model->recording().start(std::nullopt, false);
    h.settle();
    EXPECT_TRUE(h.model->recording().isReady());
    EXPECT_EQ(h.monitor, nullptr);
    h.settings.write();
    h.settle();
    EXPECT_EQ(h.store->prunes, 2);
}

TEST(ClipboardModelLifecycle, ASettingsBurstRestartsEachTimeButRefreshesAndSpeaksOnce) {
    ModelHarness h;
    h.startOpen({{"alpha"}});
    h.store->searches.clear();
    h.monitor->events.clear();
    h.store->failures[FailingStore::Op::prune] = ClipboardError::Case::full;
    h.changeCount = 11;
    h.settings.write();
    h.changeCount = 12;
    h.settings.write();
    // Each write re-bases the monitor on the clipboard as it is at that moment.
    EXPECT_EQ(h.monitor->events,
              (std::vector<std::string>{"stop", "rebase 11", "start", "stop", "rebase 12", "start"}));
    h.storeThread.runNext();  // the first prune fails …
    h.main.drain();
    EXPECT_EQ(h.model->status(), std::nullopt);  // … superseded, so it says nothing
    h.settle();
    EXPECT_EQ(h.store->prunes, 3);
    EXPECT_EQ(h.store->searches.size(), 1u);
    EXPECT_EQ(h.model->status(), fullMessage);
}

TEST(ClipboardModelLifecycle, OpenResetsTheViewStateAndCloseDropsTheRunningSearch) {
    ModelHarness h;
    h.startOpen({{"alpha"}, {"beta", 1}});
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"beta", "alpha"}));
    h.model->moves().select(h.ids["alpha"], true, false);
    h.model->list().setQuery("alp");
    h.settle();
    const int token = h.model->focusToken();
    h.model->close();
    h.model->open(ClipboardModel::Mode::browse, std::nullopt);
    EXPECT_EQ(h.model->list().query(), "");
    EXPECT_EQ(h.model->list().filter(), ClipboardFilter::all);
    EXPECT_TRUE(h.model->selecting().ids().empty());
    EXPECT_EQ(h.model->selecting().focusedID(), std::nullopt);
    EXPECT_EQ(h.model->focusToken(), token + 1);
    EXPECT_EQ(h.model->mode(), ClipboardModel::Mode::browse);
    // The previous opening's list stays until the new search delivers.
    EXPECT_EQ(h.titles(), std::vector<std::string>{"alpha"});
    h.model->close();
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{"alpha"});
    EXPECT_TRUE(h.model->list().isSearching());
    // Closed: refreshing does nothing, not even the searching flag.
    const auto searches = h.store->searches.size();
    h.model->list().refresh();
    h.settle();
    EXPECT_EQ(h.store->searches.size(), searches);
}

TEST(ClipboardModelLifecycle, StopStopsTheMonitorAndCloses) {
    ModelHarness h;
    h.startOpen();
    h.monitor->events.clear();
    h.model->stop();
    EXPECT_EQ(h.monitor->events, std::vector<std::string>{"stop"});
    EXPECT_FALSE(h.model->isOpen());
    EXPECT_TRUE(h.model->recording().isReady());
}

TEST(ClipboardModelLifecycle, ANewCopyRefreshesTheListAndTheFigures) {
    ModelHarness h;
    h.startOpen({{"alpha"}});
    // The monitor saved into the store it was given; the model only hears of it.
    h.store->store.save(ClipboardEntry(Uuid::random(), "gamma", "gamma", ClipboardKind::text, "", "",
                                       StoredTime::date(1'700'000'010.0), false, 0, {}),
                        ClipboardPayload::text("gamma"), {}, roomyLimits(), StoredTime::date(1'700'000'010.0));
    h.monitor->onChange();
    h.settle();
    EXPECT_EQ(h.titles().front(), "gamma");
    EXPECT_EQ(h.model->usage().totalCount(), 2);
    h.monitor->onStatus(std::string("Clipboard access is denied by the desktop."));
    EXPECT_EQ(h.model->status(), "Clipboard access is denied by the desktop.");
    h.monitor->onStatus(std::nullopt);
    EXPECT_EQ(h.model->status(), std::nullopt);
}

// A copy is made while the history is hidden: why it was not recorded is still there when the
// history opens, and every opening after, until a copy is saved.
TEST(ClipboardModelLifecycle, WhyACopyWasNotRecordedOutlastsTheOpeningsUntilTheNextSave) {
    ModelHarness h;
    h.startOpen({{"alpha"}});
    h.model->close();
    const std::string tooLarge = "This image of 82.6 MB is too large for the clipboard history (the limit is 33.6 MB).";
    h.monitor->onStatus(tooLarge);
    for (int opening = 0; opening < 2; ++opening) {
        h.model->open(ClipboardModel::Mode::paste, std::nullopt);
        h.settle();
        EXPECT_EQ(h.model->status(), tooLarge);
        h.model->close();
    }
    h.monitor->onStatus(std::nullopt);
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    EXPECT_EQ(h.model->status(), std::nullopt);
}

TEST(ClipboardModelLifecycle, ResultsArrivingAfterTheModelIsGoneAreDropped) {
    ModelHarness h;
    h.model->recording().start(std::nullopt, true);
    h.storeThread.runNext();
    h.model.reset();
    EXPECT_NO_THROW(h.settle());
}

TEST(ClipboardHistoryLocation, TheHistoryFileFallsBackToTheHomeFolderAndNeverGoesRelative) {
    using Path = std::filesystem::path;
    struct Case {
        const char* name;
        std::vector<Path> folders;
        std::optional<Path> home;
        std::optional<Path> expected;
    };
    const std::vector<Case> cases{
        {"first data folder", {"/data/one", "/data/two"}, Path("/home/u"), Path("/data/one/Kivo/Clipboard/history.sqlite")},
        {"no data folder", {}, Path("/home/u"), Path("/home/u/.local/share/Kivo/Clipboard/history.sqlite")},
        {"relative data folder", {"share"}, Path("/home/u"), Path("/home/u/.local/share/Kivo/Clipboard/history.sqlite")},
        {"no data folder and no home", {}, std::nullopt, std::nullopt},
        {"relative home", {}, Path("home"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(ClipboardHistoryLocation::defaultFile(c.folders, c.home), *c.expected);
        } else {
            try {
                ClipboardHistoryLocation::defaultFile(c.folders, c.home);
                ADD_FAILURE() << "no error";
            } catch (const ClipboardError& error) {
                EXPECT_EQ(error.errorCase(), ClipboardError::Case::storage);
            }
        }
    }
}

TEST(ClipboardModelLifecycle, WithoutAnyPlaceForTheHistoryStartFailsWithTheStorageMessage) {
    ModelHarness h;
    h.model.reset();
    // The model as the app builds it when there is neither a data folder nor a home.
    ClipboardModel model(ClipboardModel::Services{
        .settings = h.settings, .storeThread = h.storeThread, .executor = h.executor, .main = h.main,
        .scheduler = h.scheduler, .clock = h.clock,
        .openStore = [](const std::filesystem::path& path) -> std::shared_ptr<ClipboardHistoryStore> {
            return std::make_shared<FailingStore>(path);
        },
        .defaultFile = [] { return ClipboardHistoryLocation::defaultFile({}, std::nullopt); },
        .makeMonitor = {}, .changeCount = {}, .copy = {}, .fileExists = {}});
    model.recording().start(std::nullopt, true);
    h.settle();
    EXPECT_FALSE(model.recording().isReady());
    EXPECT_EQ(model.status(), storageMessage);
    EXPECT_EQ(h.storeThread.pendingCount(), 0u);
}

} // namespace
} // namespace kivo::test
