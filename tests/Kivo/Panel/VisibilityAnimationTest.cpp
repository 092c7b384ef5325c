/*
 * Checks how VisibilityAnimation maps a time to a PanelAppearance between its two ends over a
 * duration, and the easing curves it uses.
 */
#include "Kivo/Panel/VisibilityAnimation.h"

#include <gtest/gtest.h>

using namespace kivo;
using Curve = VisibilityAnimation::Curve;

TEST(VisibilityAnimation, HoldsItsEndsOutsideItsDurationAndMovesBetweenThem) {
    const Clock::TimePoint start{std::chrono::seconds(10)};
    // Fades from opacity 0, shifted by -6, to opacity 1 at rest over 140 ms, starting at 10
    // seconds.
    const VisibilityAnimation animation{{0, -6}, {1, 0}, Seconds(0.14), Curve::easeOut, start};
    // Times before the start hold the start values.
    EXPECT_EQ(animation.at(start - std::chrono::milliseconds(1)), (PanelAppearance{0, -6}));
    EXPECT_EQ(animation.at(start), (PanelAppearance{0, -6}));
    EXPECT_EQ(animation.at(start + std::chrono::milliseconds(140)), (PanelAppearance{1, 0}));
    EXPECT_EQ(animation.at(start + std::chrono::seconds(5)), (PanelAppearance{1, 0}));

    const PanelAppearance middle = animation.at(start + std::chrono::milliseconds(70));
    EXPECT_DOUBLE_EQ(middle.offset, -6 + 6 * middle.opacity) << "opacity and glide move together";
}

TEST(VisibilityAnimation, EaseOutLeadsAndEaseInLagsAsMirrorImages) {
    EXPECT_DOUBLE_EQ(VisibilityAnimation::progress(Curve::easeOut, 0), 0);
    EXPECT_DOUBLE_EQ(VisibilityAnimation::progress(Curve::easeOut, 1), 1);
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        const double out = VisibilityAnimation::progress(Curve::easeOut, t);
        const double in = VisibilityAnimation::progress(Curve::easeIn, t);
        EXPECT_GT(out, t) << t;
        EXPECT_LT(in, t) << t;
        // Ease-in mirrors ease-out through the centre, so in(t) equals 1 - out(1 - t).
        EXPECT_NEAR(in, 1 - VisibilityAnimation::progress(Curve::easeOut, 1 - t), 1e-3) << t;
    }
}
