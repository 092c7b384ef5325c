// The ring loop with a recording window: it follows the row, and goes for good when the row's
// app leaves the front, the row scrolls out of sight, the time is up or the guide moves on.
#include "GuideHarness.h"
#include "KivoCore/Accessibility/AX.h"
#include "Platform/AXWritable.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "Platform/Memory/MemorySettingsApp.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::testing;

namespace {

constexpr std::int32_t pid = 700;

class HighlightRingTest : public ::testing::Test {
protected:
    HighlightRingTest() {
        screens.setScreens({Screen{"main", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}}});
        inFront(true);
        MemorySettingsApp::Pane pane{"Keyboard", {}};
        for (int at = 0; at < 30; ++at) pane.rows.push_back({"Row " + std::to_string(at)});
        app.openPaneWindow(pane);
        rows = SettingsReader::openPane(ax, pid)->rows;
    }

    void inFront(bool front) {
        workspace.setRunningApplications({{"other", "Other", 1, std::nullopt, !front},
                                          {"settings", "Settings", pid, std::nullopt, front}});
    }
    SettingsRowRef row(int index) const { return rows[static_cast<std::size_t>(index)].target().getIf<Command::Target::SettingsRow>()->row; }

    // Shows the ring around `index` in a task of its own, which ends with the ring.
    std::shared_ptr<GuideTask> show(int index) {
        auto task = GuideTask::make({time.scheduler, time.executor, time.main});
        ring.show(task, row(index), pid, [task] { task->finish(); });
        return task;
    }
    void scrollTo(double value) {
        // The pane's bar is reached through a row handle's scroll area.
        const auto area = *row(0).scrollArea;
        const auto children = AX::attribute<std::vector<AXElement>>(area, "AXChildren").value_or(std::vector<AXElement>{});
        for (const auto& child : children)
            if (AX::attribute<std::string>(child, "AXRole") == "AXScrollBar")
                AXWritable::set(child, "AXValue", AXValue(value));
    }

    VirtualTime time;
    MemoryAccessibility ax;
    MemoryWorkspace workspace;
    MemoryScreens screens;
    MemorySettingsApp app{ax, pid};
    std::vector<Command> rows;
    std::shared_ptr<FakeRingWindow::State> state = std::make_shared<FakeRingWindow::State>();
    int windowsMade = 0;
    HighlightRing ring{{workspace, screens, time.clock, [this] {
                            ++windowsMade;
                            return std::make_unique<FakeRingWindow>(state);
                        }}};
};

TEST_F(HighlightRingTest, FollowsTheRowForThreeSecondsAtAboutThirtyPasses) {
    auto task = show(2);
    time.settle();
    ASSERT_TRUE(state->visible);
    // Row 2 spans y 160 to 190 from the top of a 1080-high main display, grown by 15.
    EXPECT_EQ(state->frames.front(), (Rect{285, 1080 - 190 - 15, 630, 60}));
    EXPECT_EQ(windowsMade, 1);

    time.advance(Seconds(2.99));
    EXPECT_TRUE(state->visible);
    EXPECT_EQ(state->frames.size(), 91u);  // one pass every 0.033 s
    time.advance(Seconds(0.02));
    EXPECT_FALSE(state->visible);
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(state->frames.size(), 91u);

    // A later ring reuses the window.
    auto again = show(3);
    time.settle();
    EXPECT_TRUE(state->visible);
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(HighlightRingTest, FollowsTheRowWhenItMoves) {
    auto task = show(2);
    time.advance(Seconds(0.5));
    const Rect before = state->frames.back();
    // Scrolled by a tenth of the 300 scrollable points: the row moves up 30.
    scrollTo(0.1);
    time.advance(Seconds(0.033));
    EXPECT_EQ(state->frames.back().y, before.y + 30);
    EXPECT_TRUE(state->visible);
}

TEST_F(HighlightRingTest, GoesForGoodWhenTheAppLeavesTheFront) {
    auto task = show(2);
    time.advance(Seconds(1));
    inFront(false);
    time.advance(Seconds(0.033));
    EXPECT_FALSE(state->visible);
    EXPECT_TRUE(task->isFinished());
    const int fronts = state->fronts;
    inFront(true);
    time.advance(Seconds(1));
    EXPECT_EQ(state->fronts, fronts);
}

TEST_F(HighlightRingTest, GoesForGoodWhenTheRowScrollsOutOfSight) {
    auto task = show(2);
    time.advance(Seconds(1));
    scrollTo(1);
    time.advance(Seconds(0.033));
    EXPECT_FALSE(state->visible);
    EXPECT_TRUE(task->isFinished());
    scrollTo(0);
    time.advance(Seconds(1));
    EXPECT_FALSE(state->visible);
}

TEST_F(HighlightRingTest, NeverShowsWhenTheAppIsNotInFrontAtTheFirstPass) {
    inFront(false);
    auto task = show(2);
    time.settle();
    EXPECT_TRUE(task->isFinished());
    EXPECT_EQ(state->fronts, 0);
    EXPECT_EQ(state->outs, 1);
}

TEST_F(HighlightRingTest, HidesWithinOnePassOnceCancelled) {
    auto task = show(2);
    time.advance(Seconds(1));
    task->cancel();
    EXPECT_TRUE(state->visible);
    time.advance(Seconds(0.033));
    EXPECT_FALSE(state->visible);
    EXPECT_TRUE(task->isFinished());
}

TEST_F(HighlightRingTest, ConvertsWithTheFirstScreensHeight) {
    // The main display is listed first; a taller second one does not change the conversion.
    screens.setScreens({Screen{"main", {0, 0, 1920, 900}, {0, 0, 1920, 900}},
                        Screen{"side", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}}});
    auto task = show(2);
    time.settle();
    EXPECT_EQ(state->frames.front().y, 900 - 190 - 15);
    screens.setScreens({});
    time.advance(Seconds(0.033));
    EXPECT_FALSE(state->visible);
}

} // namespace
