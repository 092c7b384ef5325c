/*
 * Tests a loading indicator that keeps a glow effect alive while something loads. Switching
 * loading on creates the effect, or brings back one that is still fading out. Switching it off
 * starts the outro and schedules removal half a second later. One ManualClock feeds both the
 * scheduler and the indicator, so advance() moves the removal timer and the effect's own clock
 * together. outroTime() ticks the effect once at a 10 by 10 size before reading its arguments, so
 * the value reflects the current clock.
 */
#include "Aurora/AuroraLoadingGlow.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

class AuroraLoadingGlowTest : public ::testing::Test {
protected:
    void advance(double seconds) { scheduler.advance(Seconds(seconds)); }
    float outroTime() {
        loading.effect()->tick(10, 10);
        return loading.effect()->arguments().outroTime;
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    AuroraLoadingGlow loading{clock, scheduler};
};

} // namespace

// When not loading from the start, nothing renders and no removal is queued. Style and corner
// radius set while hidden are carried into the visible glow made when loading begins.
TEST_F(AuroraLoadingGlowTest, LoadingFromTheStartShowsTheGlowAtOnceAndNotLoadingShowsNothing) {
    loading.setLoading(false);
    EXPECT_FALSE(loading.renderGlow());
    EXPECT_EQ(loading.effect(), nullptr);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "nothing rendered, nothing to remove";

    loading.setStyle(AuroraStyle::dramatic);
    loading.setCornerRadius(14);
    loading.setLoading(true);
    ASSERT_TRUE(loading.renderGlow());
    EXPECT_EQ(loading.effect()->glow(), AuroraGlow(AuroraStyle::dramatic).cornerRadius(14).isVisible(true));
}

// Traced: the loading ends, and 0.3 s later the outro clock reads 0.3. Removal is due 0.5 s after
// the ending: it has not happened at 0.499 s and has happened at exactly 0.5 s, with one change
// signal.
TEST_F(AuroraLoadingGlowTest, EndingPlaysTheOutroAtOnceAndRemovesTheGlowHalfASecondLater) {
    loading.setLoading(true);
    advance(2);
    loading.setLoading(false);
    ASSERT_TRUE(loading.renderGlow());
    EXPECT_FALSE(loading.effect()->glow().isVisible());
    advance(0.3);
    EXPECT_FLOAT_EQ(outroTime(), 0.3f);

    QSignalSpy removed(&loading, &AuroraLoadingGlow::renderGlowChanged);
    advance(0.199);
    EXPECT_TRUE(loading.renderGlow());
    // This brings the time since the ending to 0.3 + 0.199 + 0.001 = 0.5 s, the removal point.
    advance(0.001);
    EXPECT_FALSE(loading.renderGlow());
    EXPECT_EQ(loading.effect(), nullptr);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AuroraLoadingGlowTest, LoadingAgainWithinTheWaitKeepsItsGlow) {
    loading.setLoading(true);
    loading.setLoading(false);
    advance(0.2);
    AuroraGlowEffect* glow = loading.effect();
    loading.setLoading(true);
    // The same object comes back, so anything holding the effect pointer stays valid.
    EXPECT_EQ(loading.effect(), glow) << "the glow still there comes back rather than a new one";
    // A reading of -1 is how the effect reports that no outro is running.
    EXPECT_EQ(outroTime(), -1) << "its outro is cancelled";
    EXPECT_FLOAT_EQ(loading.effect()->arguments().introTime, 0) << "and its intro restarts";

    // One second passes the 0.5 s removal queued by the first ending. That removal must not take
    // away the glow of the renewed loading.
    advance(1);
    EXPECT_TRUE(loading.renderGlow()) << "the earlier removal leaves the newer loading alone";

    loading.setLoading(false);
    // The second ending counts its own 0.5 s from here: 0.49 s keeps the glow, and 0.01 s more
    // removes it.
    advance(0.49);
    EXPECT_TRUE(loading.renderGlow());
    advance(0.01);
    EXPECT_FALSE(loading.renderGlow());
}

TEST_F(AuroraLoadingGlowTest, EveryNewLoadingPhaseGetsAFreshGlow) {
    loading.setLoading(true);
    loading.setLoading(false);
    advance(0.5);
    ASSERT_FALSE(loading.renderGlow());
    advance(3);
    loading.setLoading(true);
    ASSERT_TRUE(loading.renderGlow());
    loading.effect()->appear();
    advance(0.1);
    loading.effect()->tick(10, 10);
    // The new effect's time starts at its creation, so after 0.1 s it reads the elapsed 0.1 scaled
    // by 0.12.
    EXPECT_FLOAT_EQ(loading.effect()->arguments().time, 0.1f * 0.12f) << "its time starts with it";
}

TEST_F(AuroraLoadingGlowTest, StyleNamesFromQmlAreExactRawValues) {
    loading.setStyleName(QStringLiteral("subtle"));
    EXPECT_EQ(loading.style(), AuroraStyle::subtle);
    loading.setStyleName(QStringLiteral("Dramatic"));
    // Matching is case-sensitive, so "Dramatic" is rejected and the earlier style and its name
    // stay.
    EXPECT_EQ(loading.style(), AuroraStyle::subtle) << "an unknown name changes nothing";
    EXPECT_EQ(loading.styleName(), QStringLiteral("subtle"));
}
