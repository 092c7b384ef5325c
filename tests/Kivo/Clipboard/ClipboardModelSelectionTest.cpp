#include "ClipboardModelHarness.h"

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
    h.model->select(rows({2})[0], false, false);
    for (int i = 0; i < 3; ++i) h.model->move(1, true);
    EXPECT_EQ(h.model->selection(), rows({2, 3, 4, 5}));
    h.model->move(-1, true);
    EXPECT_EQ(h.model->selection(), rows({2, 3, 4}));
    EXPECT_EQ(h.model->focusedID(), rows({4})[0]);
    // Going back past the anchor turns the range around it.
    h.model->select(rows({0})[0], false, true);
    EXPECT_EQ(h.model->selection(), rows({0, 1, 2}));
}

TEST_F(Selection, CommandClicksToggleInClickOrderAndShiftKeepsWhatCameBefore) {
    for (int i : {5, 1, 3}) h.model->select(rows({i})[0], true, false);
    EXPECT_EQ(h.model->selection(), rows({5, 1, 3}));
    h.model->select(rows({1})[0], true, false);
    EXPECT_EQ(h.model->selection(), rows({5, 3}));
    // Focus is on r1 now: Shift-clicks rebuild the range from there, keeping r5 and r3.
    h.model->select(rows({0})[0], false, true);
    EXPECT_EQ(h.model->selection(), rows({5, 3, 0, 1}));
    h.model->select(rows({2})[0], false, true);
    EXPECT_EQ(h.model->selection(), rows({5, 3, 1, 2}));
    EXPECT_EQ(h.model->selectedIDs(), h.model->selection());
}

TEST_F(Selection, PlainMovesKeepTheSelectionAndStopAtTheEnds) {
    h.model->selectAll();
    EXPECT_EQ(h.model->selection(), rows({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(h.model->focusedID(), rows({0})[0]);
    h.model->move(-1, false);
    EXPECT_EQ(h.model->focusedID(), rows({0})[0]);
    for (int i = 0; i < 9; ++i) h.model->move(1, false);
    EXPECT_EQ(h.model->focusedID(), rows({5})[0]);
    EXPECT_EQ(h.model->selection().size(), 6u);
    h.model->clearSelection();
    EXPECT_TRUE(h.model->selection().empty());
    EXPECT_EQ(h.model->selectedIDs(), rows({5}));
}

TEST_F(Selection, AShiftClickWithoutFocusActsAsAPlainClick) {
    h.model->setQuery("nothing");
    h.settle();
    h.model->setQuery("");
    h.settle();
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);  // no focus until the search delivers
    h.model->select(rows({3})[0], false, true);
    EXPECT_TRUE(h.model->selection().empty());
    EXPECT_EQ(h.model->focusedID(), rows({3})[0]);
    h.model->select(rows({1})[0], false, true);
    EXPECT_EQ(h.model->selection(), rows({1, 2, 3}));
}

TEST_F(Selection, MovingInAnEmptyListDoesNothingAndNoFocusCountsAsTheFirstRow) {
    h.model->close();
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.model->move(1, false);
    EXPECT_EQ(h.model->focusedID(), rows({1})[0]);
    h.model->setQuery("no such entry");
    h.settle();
    h.model->move(1, false);
    EXPECT_EQ(h.model->focusedID(), std::nullopt);
}

} // namespace
} // namespace kivo::test
