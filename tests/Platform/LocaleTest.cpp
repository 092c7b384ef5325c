/*
 * Checks Locale's hour cycle and its written-out duration text for a few locale names.
 */
#include "Platform/Locale.h"

#include <gtest/gtest.h>

using kivo::Locale;

TEST(Locale, KnowsItsHourCycle) {
    EXPECT_TRUE(Locale("en_US").usesTwelveHourClock());
    EXPECT_TRUE(Locale("en_AU").usesTwelveHourClock());
    EXPECT_FALSE(Locale("en_GB").usesTwelveHourClock());
    EXPECT_FALSE(Locale("de_DE").usesTwelveHourClock());
    // The @hours=h23 keyword overrides the twelve-hour default of en_US.
    EXPECT_FALSE(Locale("en_US@hours=h23").usesTwelveHourClock());
}

// Units of zero are dropped, so 3605 gives hours and seconds only. Hours are the largest unit, so
// 86400 stays 24 hours, and zero itself still yields 0 seconds.
TEST(Locale, DurationTextLeavesOutUnitsOfZero) {
    const Locale english("en_US");
    EXPECT_EQ(english.durationText(45), "45 seconds");
    EXPECT_EQ(english.durationText(60), "1 minute");
    EXPECT_EQ(english.durationText(5400), "1 hour, 30 minutes");
    EXPECT_EQ(english.durationText(3605), "1 hour, 5 seconds");
    EXPECT_EQ(english.durationText(86400), "24 hours");
    EXPECT_EQ(english.durationText(0), "0 seconds");
    EXPECT_EQ(Locale("de_DE").durationText(7200), "2 Stunden");
}
