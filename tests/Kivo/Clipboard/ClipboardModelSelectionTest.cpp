#include "ClipboardModelHarness.h"

#include "Kivo/Clipboard/ClipboardModelSelection.h"

namespace kivo::test {
namespace {

// Rows r0 … r5, newest first.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Seed> seeds;
        for (int i = 5; i >= 0; --i) seeds.push_back({"r" + std::to_string(i), 10.0 - i});
        h.startOpen(seeds);
        ASSERT_EQ(h.titles(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5"}));
    }
    std::vector<Uuid> rows(const std::vector<int>& indexes) {
        std::vector<Uuid> out;
        for (int i : indexes) out.push_back(h.ids.at("r" + std::to_string(i)));
        return out;
    }
    ModelHarness h;
};

TEST_F(Selection, ShiftMovesGrowAndShrinkARangeFromTheAnchor) {
    h.model->moves().select(rows({2})[0], false, false);
    for (int i = 0; i < 3; ++i) h.model->moves().move(1, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({2, 3, 4, 5}));
    h.model->moves().move(-1, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({2, 3, 4}));
    EXPECT_EQ(h.model->selecting().focusedID(), rows({4})[0]);
    // Going back past the anchor turns the range around it.
    h.model->moves().select(rows({0})[0], false, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({0, 1, 2}));
}

TEST_F(Selection, CommandClicksToggleInClickOrderAndShiftKeepsWhatCameBefore) {
    for (int i : {5, 1, 3}) h.model->moves().select(rows({i})[0], true, false);
    EXPECT_EQ(h.model->selecting().ids(), rows({5, 1, 3}));
    h.model->moves().select(rows({1})[0], true, false);
    EXPECT_EQ(h.model->selecting().ids(), rows({5, 3}));
    // Focus is on r1 now: Shift-clicks rebuild the range from there, keeping r5 and r3.
    h.model->moves().select(rows({0})[0], false, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({5, 3, 0, 1}));
    h.model->moves().select(rows({2})[0], false, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({5, 3, 1, 2}));
    EXPECT_EQ(h.model->selecting().selectedIDs(), h.model->selecting().ids());
}

TEST_F(Selection, PlainMovesKeepTheSelectionAndStopAtTheEnds) {
    h.model->moves().selectAll();
    EXPECT_EQ(h.model->selecting().ids(), rows({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(h.model->selecting().focusedID(), rows({0})[0]);
    h.model->moves().move(-1, false);
    EXPECT_EQ(h.model->selecting().focusedID(), rows({0})[0]);
    for (int i = 0; i < 9; ++i) h.model->moves().move(1, false);
    EXPECT_EQ(h.model->selecting().focusedID(), rows({5})[0]);
    EXPECT_EQ(h.model->selecting().ids().size(), 6u);
    h.model->moves().clearSelection();
    EXPECT_TRUE(h.model->selecting().ids().empty());
    EXPECT_EQ(h.model->selecting().selectedIDs(), rows({5}));
}

TEST_F(Selection, AShiftClickWithoutFocusActsAsAPlainClick) {
    h.model->list().setQuery("nothing");
    h.settle();
    h.model->list().setQuery("");
    h.settle();
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);  // no focus until the search delivers
    h.model->moves().select(rows({3})[0], false, true);
    EXPECT_TRUE(h.model->selecting().ids().empty());
    EXPECT_EQ(h.model->selecting().focusedID(), rows({3})[0]);
    h.model->moves().select(rows({1})[0], false, true);
    EXPECT_EQ(h.model->selecting().ids(), rows({1, 2, 3}));
}

TEST_F(Selection, MovingInAnEmptyListDoesNothingAndNoFocusCountsAsTheFirstRow) {
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.model->moves().move(1, false);
    EXPECT_EQ(h.model->selecting().focusedID(), rows({1})[0]);
    h.model->list().setQuery("no such entry");
    h.settle();
    h.model->moves().move(1, false);
    EXPECT_EQ(h.model->selecting().focusedID(), std::nullopt);
}

// The selection part on its own, over a plain list it does not own: what it reports, and that
// it follows the list as the owner changes it.
ClipboardEntry listedEntry(std::uint8_t n) {
    ClipboardEntry entry;
    entry.id = Uuid(std::array<std::uint8_t, 16>{n});
    entry.title = "e" + std::to_string(n);
    return entry;
}

class SelectionPart : public ::testing::Test {
protected:
    SelectionPart() {
        for (std::uint8_t n = 1; n <= 4; ++n) list.push_back(listedEntry(n));
        QObject::connect(&part, &ClipboardModelSelection::selectionChanged, [this] { ++selectionReports; });
        QObject::connect(&part, &ClipboardModelSelection::focusedIDChanged, [this] { ++focusReports; });
    }
    Uuid id(std::uint8_t n) const { return listedEntry(n).id; }

    std::vector<ClipboardEntry> list;
    int selectionReports = 0;
    int focusReports = 0;
    ClipboardModelSelection part{{.entries = list}};
};

TEST_F(SelectionPart, ReportsOnlyRealChanges) {
    part.select(id(2), false, false);
    part.select(id(2), false, false);
    EXPECT_EQ(focusReports, 1);
    // A plain click leaves the multi-selection empty, so there was nothing to report.
    EXPECT_EQ(selectionReports, 0);
    EXPECT_EQ(part.selectedIDs(), std::vector<Uuid>{id(2)});

    part.select(id(4), false, true);
    EXPECT_EQ(part.ids(), (std::vector<Uuid>{id(2), id(3), id(4)}));
    EXPECT_EQ(selectionReports, 1);
    EXPECT_EQ(focusReports, 2);

    part.reset();
    EXPECT_TRUE(part.ids().empty());
    EXPECT_FALSE(part.focusedID());
    EXPECT_FALSE(part.isNavigating());
    EXPECT_EQ(selectionReports, 2);
    EXPECT_EQ(focusReports, 3);
    part.reset();
    EXPECT_EQ(selectionReports, 2);
    EXPECT_EQ(focusReports, 3);
}

TEST_F(SelectionPart, FollowsTheOwnersList) {
    part.select(id(3), false, false);
    ASSERT_TRUE(part.focusedEntry());
    EXPECT_EQ(part.focusedEntry()->title, "e3");

    // The owner's new search no longer lists the focus: it has no entry, and moves count from the top.
    list.erase(list.begin() + 2);
    EXPECT_FALSE(part.focusedEntry());
    EXPECT_EQ(part.neighbour(1), id(2));
    EXPECT_EQ(part.neighbour(10), id(4));

    part.selectAll();
    EXPECT_EQ(part.ids(), (std::vector<Uuid>{id(1), id(2), id(4)}));

    list.clear();
    EXPECT_FALSE(part.neighbour(1));
}

TEST_F(SelectionPart, ClearingKeepsTheRangeAnchorUntilTheRangeEnds) {
    part.select(id(1), false, false);
    part.select(id(2), false, true);
    part.clear();
    EXPECT_TRUE(part.ids().empty());
    // The anchor stays at e1: the next Shift-click still reaches back to it.
    part.select(id(3), false, true);
    EXPECT_EQ(part.ids(), (std::vector<Uuid>{id(1), id(2), id(3)}));

    // Once the range ends, the next one starts from the focus.
    part.clear();
    part.endRange();
    part.select(id(4), false, true);
    EXPECT_EQ(part.ids(), (std::vector<Uuid>{id(3), id(4)}));
}

} // namespace
} // namespace kivo::test
