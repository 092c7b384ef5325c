// Draws the glow and the shimmering text with their shaders on the X server and reads the
// pixels back: what is clear, what glows, and that every pixel is premultiplied.
#include "Aurora/AuroraGlowEffect.h"
#include "Aurora/AuroraTextEffect.h"
#include "Aurora/AuroraTypes.h"
#include "Platform/Memory/ManualClock.h"
#include "tests/Aurora/Support/AuroraScene.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

class AuroraPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
    }

    ManualClock clock;
};

const QByteArray glowScene = "AuroraGlow { width: 320; height: 200 }";
const QByteArray textScene =
    "AuroraText { width: 320; height: 200; font.pixelSize: 96; font.weight: Font.Black }";

} // namespace

TEST_F(AuroraPixelTest, TheGlowLinesTheEdgeAndLeavesTheCentreAndCornersClear) {
    AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::standard).cornerRadius(24));
    ASSERT_TRUE(effect.drawable());
    Scene scene(glowScene, &effect);
    ASSERT_TRUE(scene.ready()) << scene.error().toStdString();
    clock.advance(Seconds(2));  // the intro and the burst are over
    effect.tick(width, height);
    const QImage image = scene.grab();
    ASSERT_EQ(image.size(), QSize(width, height));

    EXPECT_EQ(qAlpha(image.pixel(width / 2, height / 2)), 0) << "centre";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner, outside the rounded frame";
    EXPECT_EQ(qAlpha(image.pixel(width - 1, height - 1)), 0) << "opposite corner";
    for (const QPoint edge : {QPoint(width / 2, 1), QPoint(width / 2, height - 2), QPoint(1, height / 2),
                              QPoint(width - 2, height / 2)})
        EXPECT_GT(qAlpha(image.pixel(edge)), 100) << edge.x() << "," << edge.y();
    EXPECT_EQ(firstUnpremultiplied(image), "");
}

TEST_F(AuroraPixelTest, TheGlowIsGoneOnceEitherOutroHasPlayed) {
    for (const AuroraOutroStyle style : allAuroraOutroStyles) {
        SCOPED_TRACE(std::string(rawValue(style)));
        const AuroraGlow glow = AuroraGlow(AuroraStyle::dramatic).outroStyle(style);
        AuroraGlowEffect effect(clock, glow);
        Scene scene(glowScene, &effect);
        ASSERT_TRUE(scene.ready()) << scene.error().toStdString();
        clock.advance(Seconds(1));
        effect.setGlow(glow.isVisible(false));
        clock.advance(Seconds(0.2));
        effect.tick(width, height);
        const QImage halfway = scene.grab();
        EXPECT_GT(maxAlpha(halfway), 0) << "still fading halfway through the outro";
        EXPECT_EQ(firstUnpremultiplied(halfway), "");

        clock.advance(Seconds(0.25));
        effect.tick(width, height);
        EXPECT_EQ(maxAlpha(scene.grab()), 0);
    }
}

TEST_F(AuroraPixelTest, TheShimmerFillsOnlyTheGlyphsAndMovesUnlessItsSpeedIsZero) {
    for (const double speed : {0.4, 0.0}) {
        SCOPED_TRACE(speed);
        AuroraTextEffect effect(clock, AuroraText("Kivo").speed(speed));
        ASSERT_TRUE(effect.drawable());
        Scene scene(textScene, &effect);
        ASSERT_TRUE(scene.ready()) << scene.error().toStdString();
        effect.tick(width, height);
        const QImage before = scene.grab();
        ASSERT_FALSE(before.isNull());
        EXPECT_EQ(qAlpha(before.pixel(width - 2, height - 2)), 0) << "off the glyphs";
        EXPECT_GT(maxAlpha(before), 200) << "on the glyphs";
        EXPECT_EQ(firstUnpremultiplied(before), "");

        clock.advance(Seconds(1.5));
        effect.tick(width, height);
        const QImage after = scene.grab();
        if (speed > 0)
            EXPECT_NE(after, before) << "the colours moved";
        else
            EXPECT_EQ(after, before) << "a speed of 0 holds the colours still";
    }
}
