#include "Kivo/Design/AnimationTime.h"
#include "Kivo/Launcher/FooterStatusLabel.h"
#include "Kivo/Launcher/OvixProgressLine.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono;

TEST(AnimationTime, CountsSecondsFromTheFirstOfJanuary2001) {
    const system_clock::time_point reference = sys_days{year{2001} / January / 1};
    EXPECT_EQ(animationTime(reference), 0);
    EXPECT_EQ(animationTime(reference + milliseconds(1500)), 1.5);
    EXPECT_EQ(animationTime(reference - seconds(2)), -2);
}

TEST(FooterStatusLabel, IsStillUnlessItAnimatesWithMotionAllowed) {
    const double t = 800.4;
    struct Case {
        const char* name;
        bool isAnimating, reduceMotion, animates;
    };
    const Case cases[] = {
        {"animating", true, false, true},
        {"animatingWithReducedMotion", true, true, false},
        {"idle", false, false, false},
        {"idleWithReducedMotion", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FooterStatusLabel label("Searching files", "magnifyingglass", Qt::cyan, c.isAnimating);
        EXPECT_EQ(label.animates(c.reduceMotion), c.animates);
        const FooterStatusLabel::Moment moment = label.moment(c.reduceMotion, t);
        EXPECT_EQ(moment, c.animates ? FooterStatusLabel::animated(t) : FooterStatusLabel::still());
        EXPECT_EQ(label.glow(moment).alpha(), c.animates ? 89 : 0);  // 0.35 of an opaque colour, or clear
    }
    EXPECT_EQ(FooterStatusLabel::still(), (FooterStatusLabel::Moment{1, 1, std::nullopt}));
}

TEST(FooterStatusLabel, PulsesOverOnePointSixSecondsAndSweepsItsSheenEveryTwo) {
    struct Case {
        const char* name;
        double t, pulse, scale, sheen;
    };
    const Case cases[] = {
        {"startOfBothCycles", 0, 0.65, 0.94, 0},
        {"pulseAtItsPeak", 0.8, 1, 1.06, 0.4},
        {"quarterPulse", 0.4, 0.825, 1.0, 0.2},
        {"nextPulse", 1.6, 0.65, 0.94, 0.8},
        {"sheenWrapsAfterTwoSeconds", 2.4, 1, 1.06, 0.2},
        // Before the reference date the remainder keeps the sign of t.
        {"negativeTime", -0.5, 0.89197, 1.02296, -0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FooterStatusLabel::Moment moment = FooterStatusLabel::animated(c.t);
        EXPECT_NEAR(moment.pulse, c.pulse, 1e-4);
        EXPECT_NEAR(moment.scale, c.scale, 1e-4);
        ASSERT_TRUE(moment.sheen.has_value());
        EXPECT_NEAR(*moment.sheen, c.sheen, 1e-9);
    }
}

namespace {

template <typename Band>
void expectBand(const Band& band, double x, double width) {
    EXPECT_NEAR(band.x, x, 1e-9);
    EXPECT_NEAR(band.width, width, 1e-9);
}

} // namespace

TEST(FooterStatusLabel, TheSheenBandTravelsFromJustOffTheLeftEdgeToJustPastTheRight) {
    expectBand(FooterStatusLabel::sheenBand(0, 100), -40, 40);
    expectBand(FooterStatusLabel::sheenBand(1, 100), 100, 40);
    expectBand(FooterStatusLabel::sheenBand(0.5, 0), 0, 0);
}

TEST(OvixProgressLine, ShowsNoSegmentAStillLineOrASweepDependingOnActivityAndMotion) {
    using Segment = OvixProgressLine::Segment;
    const OvixProgressLine idle(false, Qt::green);
    const OvixProgressLine active(true, QColor(255, 128, 0));
    EXPECT_EQ(idle.segment(false), Segment::none);
    EXPECT_EQ(idle.segment(true), Segment::none);
    EXPECT_EQ(active.segment(false), Segment::sweeping);
    EXPECT_EQ(active.segment(true), Segment::still);
    EXPECT_EQ(active.stillColor(), QColor(255, 128, 0, 153));
    EXPECT_EQ(OvixProgressLine::transitionDuration(false), 0.15);
    EXPECT_EQ(OvixProgressLine::transitionDuration(true), 0);
}

TEST(OvixProgressLine, EachSweepTakesPointNineSecondsFromJustOffTheLeftEdgeToTheRightEdge) {
    EXPECT_NEAR(OvixProgressLine::phase(0.45), 0.5, 1e-12);
    EXPECT_NEAR(OvixProgressLine::phase(1.8 + 0.09), 0.1, 1e-9);
    expectBand(OvixProgressLine::band(0, 200), -70, 70);
    expectBand(OvixProgressLine::band(1, 200), 200, 70);
    expectBand(OvixProgressLine::band(0.7, 0), 0, 0);
}
