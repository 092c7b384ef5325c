/*
 * Tests of the controller's editing side: pinning, renaming, deleting and clearing history. Each
 * request runs on the held store thread and reports back through the main queue. The tests check
 * what the store wrote, the list order, the focus, the status text, the pin revision counter and
 * the busy flag. They also check how a request interacts with a later search and with a second
 * request made while the first is pending.
 */
#include "ClipboardModelHarness.h"

namespace kivo::test {
namespace {

TEST(ClipboardModelEditing, PinningWritesTheAnchorLastAndFocusesItOnceTheListHasIt) {
    ModelHarness h;
    // "b" is seeded already pinned, so the request mixes pinned and unpinned rows.
    h.startOpen({{"a"}, {"b", 1, true}, {"c", 2}, {"d", 3}});
    // The selection order is a, c, b. Toggling c out and back in makes c the last one selected and
    // focused, which is the anchor.
    for (const char* id : {"a", "c", "b"}) h.model->moves().select(h.ids[id], true, false);
    h.model->moves().select(h.ids["c"], true, false);  // c out …
    h.model->moves().select(h.ids["c"], true, false);  // … and in again, focused: the anchor
    const int revision = h.model->editing().pinRevision();
    h.model->editing().pinSelection();
    EXPECT_TRUE(h.model->isBusy());
    h.settle();
    EXPECT_FALSE(h.model->isBusy());
    // The writes go a, b, c with the anchor last. The store's `afterPin` hook advances the clock
    // one second after each write, so c gets the newest pin time. b is rewritten even though it
    // was already pinned.
    EXPECT_EQ(h.store->pinWrites, h.idsOf({"a", "b", "c"}));
    EXPECT_EQ(h.model->editing().pinRevision(), revision + 1);
    EXPECT_EQ(h.model->selecting().focusedID(), h.ids["c"]);
    // The anchor has the newest pin time and heads the pinned entries; b stays pinned since its copy.
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"c", "a", "b", "d"}));

    // All pinned now: the same request unpins them.
    h.model->editing().pinSelection();
    // Unpinned, the rows fall back to copy order, newest first: d (3 s), c (2), b (1), a (0).
    h.settle();
    EXPECT_EQ(h.titles(), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(h.model->editing().pinRevision(), revision + 2);
}

TEST(ClipboardModelEditing, APendingPinSurvivesUntilASearchDeliversAndCountsOnceWhenFiltered) {
    ModelHarness h;
    h.startOpen({{"a"}, {"b", 1}});
    h.model->moves().select(h.ids["a"], false, false);
    h.model->editing().pinSelection();
    // The steps run one at a time: `runNext` performs the pin, and `drain` finishes the request
    // body, which queues a refresh.
    h.storeThread.runNext();  // pinned
    h.main.drain();           // body done: refresh and usage queued
    // Changing the filter before `settle` replaces the queued refresh with a file-only search, so
    // the pin's completion rides on that search instead.
    h.model->list().setFilter(ClipboardFilter::file);  // supersedes that refresh; hides a
    const int revision = h.model->editing().pinRevision();
    h.settle();
    // The revision still moves once, but "a" is not in the filtered list, so nothing gets focus.
    EXPECT_EQ(h.model->editing().pinRevision(), revision + 1);
    EXPECT_EQ(h.model->selecting().focusedID(), std::nullopt);
    h.model->list().setFilter(ClipboardFilter::all);
    h.settle();
    // Listing "a" again does not raise the revision a second time: the pending pin was used up by
    // the filtered delivery.
    EXPECT_EQ(h.model->editing().pinRevision(), revision + 1);
}

TEST(ClipboardModelEditing, PinningAVanishedEntryChangesNothingAndSaysSo) {
    ModelHarness h;
    h.startOpen({{"a"}, {"b", 1}});
    h.model->moves().selectAll();
    // Deletes "a" behind the model's back, so the model still lists and selects it.
    h.store->store.deleteEntries({h.ids["a"]});
    const int revision = h.model->editing().pinRevision();
    h.model->editing().pinSelection();
    h.settle();
    // The whole request fails on the missing row, so even "b" gets no write. The revision and busy
    // flag end as they were.
    EXPECT_TRUE(h.store->pinWrites.empty());
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::missingItem)));
    EXPECT_EQ(h.model->editing().pinRevision(), revision);
    EXPECT_FALSE(h.model->isBusy());
}

TEST(ClipboardModelEditing, RequestsWhileBusyAreDroppedAndNothingSelectedStartsNothing) {
    ModelHarness h;
    h.startOpen({{"a"}});
    h.model->moves().select(h.ids["a"], false, false);
    h.model->editing().pinSelection();
    // This arrives while the pin is still pending, so it is dropped and "a" survives.
    h.model->editing().deleteSelection();  // dropped: the pin still runs
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{"a"});
    h.model->list().setQuery("nothing");
    h.settle();
    ASSERT_TRUE(h.model->selecting().selectedIDs().empty());
    // The empty query left no selection, so pinning starts nothing and the store thread holds no
    // work.
    h.model->editing().pinSelection();
    EXPECT_FALSE(h.model->isBusy());
    EXPECT_EQ(h.storeThread.pendingCount(), 0u);
}

TEST(ClipboardModelEditing, RenameStoresTheTrimmedCutTitleAndIgnoresABlankOne) {
    ModelHarness h;
    h.startOpen({{"a"}});
    h.model->renaming().begin();
    ASSERT_TRUE(h.model->renaming().isRenaming());
    EXPECT_EQ(h.model->renaming().title(), "a");
    // Worked case: 250 x's padded with two spaces on each side are trimmed to 250, then cut to
    // 200.
    h.model->renaming().setTitle("  " + std::string(250, 'x') + "  ");
    h.model->renaming().commit();
    EXPECT_FALSE(h.model->renaming().isRenaming());
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{std::string(200, 'x')});
    h.model->renaming().begin();
    // A title that is blank after trimming is ignored without a status message, and the old title
    // stays.
    h.model->renaming().setTitle("   ");
    h.model->renaming().commit();
    h.settle();
    EXPECT_EQ(h.titles(), std::vector<std::string>{std::string(200, 'x')});
    EXPECT_EQ(h.model->status(), std::nullopt);
}

TEST(ClipboardModelEditing, RenameNeedsExactlyOneListedEntry) {
    ModelHarness h;
    h.startOpen({{"a"}, {"b", 1}});
    h.model->moves().selectAll();
    // Both rows are selected, so `begin` refuses.
    h.model->renaming().begin();
    EXPECT_FALSE(h.model->renaming().isRenaming());
    h.model->moves().clearSelection();
    // Closes with the selection cleared, then reopens for pasting without a target application.
    h.model->close();  // a rename in progress is dropped by closing
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    // After reopening, `begin` starts a rename, and closing the panel ends it.
    h.model->renaming().begin();
    ASSERT_TRUE(h.model->renaming().isRenaming());
    h.model->close();
    EXPECT_FALSE(h.model->renaming().isRenaming());
}

TEST(ClipboardModelEditing, DeletingMovesTheFocusToTheRowThatTakesItsPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> commandClicks;  // after a plain click on r0
        int move;                                // plain arrow steps afterwards
        std::size_t deleted;
        std::optional<std::string> expected;
    };
    // Rows list newest first: r0, r1, r2, r3. Deleting the bottom row r3 hands the focus up to r2.
    // When rows above r3 go, r3 takes their place. When every row goes, nothing is focused.
    const std::vector<Case> cases{
        {"focused last row alone", {}, 3, 1, "r2"},
        {"rows above the focus", {"r0", "r1"}, 1, 2, "r3"},
        {"the focus among others", {"r1", "r2"}, 0, 2, "r3"},
        {"everything", {"r0", "r1", "r2", "r3"}, 0, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelHarness h;
        h.startOpen({{"r3"}, {"r2", 1}, {"r1", 2}, {"r0", 3}});
        h.model->moves().select(h.ids["r0"], false, false);
        for (const auto& id : c.commandClicks) h.model->moves().select(h.ids[id], true, false);
        h.model->moves().move(c.move, false);
        // Guards the setup, so a failing case points at the clicks and moves rather than at the
        // deletion.
        ASSERT_EQ(h.model->selecting().selectedIDs().size(), c.deleted);
        h.model->editing().deleteSelection();
        h.settle();
        EXPECT_TRUE(h.model->selecting().ids().empty());
        EXPECT_EQ(h.model->selecting().focusedID(), c.expected ? std::optional<Uuid>(h.ids[*c.expected]) : std::nullopt);
        // The usage total shrinks by exactly the number of deleted rows, from 4.
        EXPECT_EQ(h.model->usage().totalCount(), static_cast<qint64>(4 - c.deleted));
    }
}

TEST(ClipboardModelEditing, ClearingReBasesTheMonitorFirstAndKeepsPinnedOnRequest) {
    ModelHarness h;
    h.startOpen({{"a", 0, true}, {"b", 1}});
    h.model->moves().selectAll();
    // Clears earlier monitor events and sets the change count, so the re-base can be checked
    // against 99.
    h.monitor->events.clear();
    h.changeCount = 99;
    h.model->editing().clearHistory(false);
    // These events are present before `settle`, so the monitor is stopped, re-based to the current
    // change count and restarted when the request is made, before the store clears.
    EXPECT_EQ(h.monitor->events, (std::vector<std::string>{"stop", "rebase 99", "start"}));
    h.settle();
    // `false` keeps pinned entries, so the pinned "a" remains.
    EXPECT_EQ(h.titles(), std::vector<std::string>{"a"});
    EXPECT_TRUE(h.model->selecting().ids().empty());
    EXPECT_EQ(h.model->status(), "Clipboard history cleared.");
    EXPECT_EQ(h.model->usage().totalCount(), 1);

    // Every later `clear` now throws `storage`, until the entry is erased.
    h.store->failures[FailingStore::Op::clear] = ClipboardError::Case::storage;
    h.monitor->events.clear();
    h.model->editing().clearHistory(true);
    h.settle();
    // The monitor is re-based even when the clear fails.
    EXPECT_EQ(h.monitor->events.size(), 3u);
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::storage)));
    // The failed clear leaves the list as it was.
    EXPECT_EQ(h.titles(), std::vector<std::string>{"a"});
}

} // namespace
} // namespace kivo::test
