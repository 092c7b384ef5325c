// Where the software renderer leaves the shaders out, the glow is still seen along the edge and
// the text is still read: neither may vanish with its shader.
#include "Aurora/AuroraGlowEffect.h"
#include "Aurora/AuroraTextEffect.h"
#include "Aurora/AuroraTypes.h"
#include "Platform/Memory/ManualClock.h"
#include "tests/Aurora/Support/AuroraScene.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

const QByteArray glowScene = "AuroraGlow { width: 320; height: 200 }";
const QByteArray textScene =
    "AuroraText { width: 320; height: 200; font.pixelSize: 96; font.weight: Font.Black }";

int maxAlphaWithin(const QImage& image, const QRect& area) {
    return maxAlpha(image.copy(area));
}

} // namespace

TEST(AuroraSoftwareTest, TheGlowLinesTheEdgeAndFadesWithItsOutro) {
    for (const AuroraStyle style : allAuroraStyles) {
        SCOPED_TRACE(std::string(rawValue(style)));
        ManualClock clock;
        const AuroraGlow glow = AuroraGlow(style).cornerRadius(24);
        AuroraGlowEffect effect(clock, glow);
        Scene scene(glowScene, &effect);
        ASSERT_TRUE(scene.ready()) << scene.error().toStdString();
        clock.advance(Seconds(2));  // the intro and the burst are over
        effect.tick(width, height);
        const QImage shown = scene.grab();
        ASSERT_EQ(shown.size(), QSize(width, height));

        EXPECT_EQ(maxAlphaWithin(shown, QRect(width / 2 - 20, height / 2 - 20, 40, 40)), 0) << "centre";
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "corner, outside the rounded frame";
        EXPECT_EQ(qAlpha(shown.pixel(width - 1, height - 1)), 0) << "opposite corner";
        for (const QPoint edge : {QPoint(width / 2, 0), QPoint(width / 2, height - 1), QPoint(0, height / 2),
                                  QPoint(width - 1, height / 2)})
            EXPECT_GT(qAlpha(shown.pixel(edge)), 100) << edge.x() << "," << edge.y();
        EXPECT_EQ(firstUnpremultiplied(shown), "");

        effect.setGlow(glow.isVisible(false));
        clock.advance(Seconds(5));
        effect.tick(width, height);
        EXPECT_EQ(maxAlpha(scene.grab()), 0) << "after the outro";
    }
}

TEST(AuroraSoftwareTest, TheTextIsDrawnFlatInItsColour) {
    ManualClock clock;
    AuroraTextEffect effect(clock, AuroraText("Kivo"));
    Scene scene(textScene, &effect);
    ASSERT_TRUE(scene.ready()) << scene.error().toStdString();
    effect.tick(width, height);
    const QImage image = scene.grab().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(width - 2, height - 2)), 0) << "off the glyphs";
    const QColor flat = effect.flatColor();
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y)
        for (int x = 0; x < image.width() && !found; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            found = pixel.alpha() == 255 && std::abs(pixel.red() - flat.red()) <= 2 &&
                    std::abs(pixel.green() - flat.green()) <= 2 && std::abs(pixel.blue() - flat.blue()) <= 2;
        }
    EXPECT_TRUE(found) << "no glyph pixel in " << flat.name().toStdString();
}
