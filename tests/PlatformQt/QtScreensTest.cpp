/*
 * Checks QtScreens: how a display identifier is chosen, how a rectangle or point is flipped
 * between Qt's top-down coordinates and y-up coordinates measured from the primary display's
 * bottom, and how live Qt screens are listed. The last test needs a QGuiApplication with at least
 * one screen.
 */
#include "Platform/Qt/QtGeometry.h"
#include "Platform/Qt/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kivo;

TEST(QtScreens, ADisplayIsIdentifiedByItsSerialElseItsOutputName) {
    EXPECT_EQ(QtScreens::identifier("7MT0186G2A1L", "DP-1"), QStringLiteral("7MT0186G2A1L"));
    EXPECT_EQ(QtScreens::identifier("", "HDMI-1"), QStringLiteral("HDMI-1"));
    EXPECT_EQ(QtScreens::identifier("", ""), std::nullopt);
}

// The primary is 900 tall, so y becomes 900 minus the old bottom: 900 − (100 + 566) = 234. For the
// taller display, 900 − (−180 + 1080) = 0. Flipping twice gives back the original rectangle.
TEST(QtScreens, FlippingTurnsTopDownCoordinatesIntoYUpFromThePrimaryDisplaysBottomAndBack) {
    const QRectF primary(0, 0, 1440, 900);
    // A window 100 points below the top of the primary display.
    EXPECT_EQ(QtScreens::flipped(QRectF(50, 100, 880, 566), primary), QRectF(50, 234, 880, 566));
    // A taller display to the right whose top lies 180 points above the primary's.
    EXPECT_EQ(QtScreens::flipped(QRectF(1440, -180, 1920, 1080), primary), QRectF(1440, 0, 1920, 1080));
    const QRectF rect(-30, 410, 200, 90);
    EXPECT_EQ(QtScreens::flipped(QtScreens::flipped(rect, primary), primary), rect);
    EXPECT_EQ(QtScreens::flipped(QPointF(10, 0), primary), QPointF(10, 900));
}

TEST(QtScreens, ListsQtsDisplaysInYUpCoordinatesWithThePrimaryFirst) {
    const std::vector<Screen> screens = QtScreens().screens();
    ASSERT_FALSE(screens.empty());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const std::optional<QString> id = QtScreens::identifier(primary->serialNumber(), primary->name());
    // The identifier is turned into an optional std::string to match the Screen id.
    EXPECT_EQ(screens.front().id, id ? std::optional(id->toStdString()) : std::nullopt);
    const QRectF frame = toQRectF(screens.front().frame);
    // Flipping the primary against itself puts its bottom at y 0, e.g. (0, 0, 1440, 900) stays (0,
    // 0, 1440, 900).
    EXPECT_EQ(frame, QtScreens::flipped(QRectF(primary->geometry()), QRectF(primary->geometry())));
    EXPECT_TRUE(frame.contains(toQRectF(screens.front().visibleFrame)));
}
