/*
 * Checks picking a display for a point and for a window, then the QtScreens identifier, flipping
 * and listing checks against the launcher's QtScreens header. In that header, Screen ids are
 * QStrings and frames are QRectFs compared directly.
 */
#include "Kivo/Launcher/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// A 1440×900 display whose visible frame is 25 points shorter. The right display, 1920×1080,
// starts at x 1440 and its visible frame is the full display.
const Screen left{QStringLiteral("L"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)};
const Screen right{QStringLiteral("R"), QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)};

} // namespace

TEST(Screens, TheDisplayUnderAPointIsTheFirstWhoseFrameHoldsIt) {
    EXPECT_EQ(screenContaining({left, right}, QPointF(2000, 500)), right);
    EXPECT_EQ(screenContaining({left, right}, QPointF(10, 10)), left);
    // x −5 lies left of both frames, so no display is found.
    EXPECT_EQ(screenContaining({left, right}, QPointF(-5, 10)), std::nullopt);
}

TEST(Screens, AWindowBelongsToTheDisplayHoldingMostOfItsArea) {
    // Overlap width decides, since both frames share the window's rows. The window spans x 1000 to
    // 1880, so left gets 1440 − 1000 and right gets 1880 − 1440. A window that touches neither
    // display gets none.
    EXPECT_EQ(screenWithMostArea({left, right}, QRectF(1000, 100, 880, 566)), left);   // 440 vs 440: first wins
    EXPECT_EQ(screenWithMostArea({left, right}, QRectF(1001, 100, 880, 566)), right);  // 439 vs 441
    EXPECT_EQ(screenWithMostArea({left, right}, QRectF(-2000, 100, 880, 566)), std::nullopt);
}

TEST(QtScreens, ADisplayIsIdentifiedByItsSerialElseItsOutputName) {
    EXPECT_EQ(QtScreens::identifier("7MT0186G2A1L", "DP-1"), QStringLiteral("7MT0186G2A1L"));
    EXPECT_EQ(QtScreens::identifier("", "HDMI-1"), QStringLiteral("HDMI-1"));
    EXPECT_EQ(QtScreens::identifier("", ""), std::nullopt);
}

TEST(QtScreens, FlippingTurnsTopDownCoordinatesIntoYUpFromThePrimaryDisplaysBottomAndBack) {
    const QRectF primary(0, 0, 1440, 900);
    // A window 100 points below the top of the primary display.
    EXPECT_EQ(QtScreens::flipped(QRectF(50, 100, 880, 566), primary), QRectF(50, 234, 880, 566));
    // A taller display to the right whose top lies 180 points above the primary's.
    EXPECT_EQ(QtScreens::flipped(QRectF(1440, -180, 1920, 1080), primary), QRectF(1440, 0, 1920, 1080));
    // Flipping is its own inverse, so applying it twice returns the rectangle unchanged.
    const QRectF rect(-30, 410, 200, 90);
    EXPECT_EQ(QtScreens::flipped(QtScreens::flipped(rect, primary), primary), rect);
    EXPECT_EQ(QtScreens::flipped(QPointF(10, 0), primary), QPointF(10, 900));
}

TEST(QtScreens, ListsQtsDisplaysInYUpCoordinatesWithThePrimaryFirst) {
    const std::vector<Screen> screens = QtScreens().screens();
    ASSERT_FALSE(screens.empty());
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Screen ids here are optional QStrings, so the identifier compares without conversion.
    EXPECT_EQ(screens.front().id, QtScreens::identifier(primary->serialNumber(), primary->name()));
    EXPECT_EQ(screens.front().frame, QtScreens::flipped(QRectF(primary->geometry()), QRectF(primary->geometry())));
    // The visible frame must fit inside the full frame.
    EXPECT_TRUE(screens.front().frame.contains(screens.front().visibleFrame));
}
