/*
 * Tests IconAccentColor: method() picks legacy averaging or the prominent cluster from an optional
 * setting value, and color() turns an icon into an accent colour or nullopt. Most images are built
 * by icon() at exactly sampleSize, so every pixel is read as given; the last test checks that a
 * larger image is reduced first. The cases trace how each method treats transparency, dull
 * colours, grey icons, sparse colour, competing hues and hues on both sides of zero.
 */
#include "Kivo/Icons/IconAccentColor.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <functional>

using namespace kivo;

namespace {

using Method = IconAccentColor::Method;
constexpr int side = IconAccentColor::sampleSize;

// A 24 × 24 icon, so the reduction to the sample size leaves every pixel as it is.
QImage icon(const std::function<QColor(int index)>& colorAt) {
    // Non-premultiplied ARGB, so setPixelColor keeps alpha and colour apart; colorAt gets the
    // row-major index y × side + x.
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixelColor(x, y, colorAt(y * side + x));
    return image;
}

QImage filled(const QColor& color) {
    return icon([&](int) { return color; });
}

double hueDegrees(const QColor& color) { return color.hsvHueF() * 360; }

// An ASSERT here leaves only this helper, so the caller carries on after a missing colour; hue is
// checked within half a degree, saturation and brightness within 1e-3, and the colour must be
// opaque.
void expectHsb(const std::optional<QColor>& color, double hue, double saturation, double brightness) {
    ASSERT_TRUE(color.has_value());
    EXPECT_NEAR(hueDegrees(*color), hue, 0.5);
    EXPECT_NEAR(color->hsvSaturationF(), saturation, 1e-3);
    EXPECT_NEAR(color->valueF(), brightness, 1e-3);
    EXPECT_NEAR(color->alphaF(), 1, 1e-6);
}

} // namespace

TEST(IconAccentColor, OnlyTheExactValueLegacySelectsTheAverage) {
    struct Case {
        const char* name;
        std::optional<std::string_view> value;
        Method expected;
    };
    // Only the exact, case-sensitive "legacy" picks the average; nullopt, empty, differently
    // cased, padded or other values all give the cluster.
    const Case cases[] = {
        {"legacy", "legacy", Method::legacyAverage},
        {"unset", std::nullopt, Method::prominentCluster},
        {"capitalised", "Legacy", Method::prominentCluster},
        {"leadingSpace", " legacy", Method::prominentCluster},
        {"trailingSpace", "legacy ", Method::prominentCluster},
        {"empty", "", Method::prominentCluster},
        {"otherMethod", "average", Method::prominentCluster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconAccentColor::method(c.value), c.expected);
    }
}

TEST(IconAccentColor, ATransparentOrEmptyIconHasNoAccentWithEitherMethod) {
    const QImage transparent = filled(Qt::transparent);
    // Alpha 127/255 is just under one half, so these pixels do not count either.
    const QImage faint = filled(QColor(255, 0, 0, 127));
    for (Method method : {Method::prominentCluster, Method::legacyAverage}) {
        EXPECT_EQ(IconAccentColor::color(transparent, method), std::nullopt);
        EXPECT_EQ(IconAccentColor::color(faint, method), std::nullopt);
        EXPECT_EQ(IconAccentColor::color(QImage(), method), std::nullopt);
    }
}

TEST(IconAccentColor, ALivelyColourIsKeptAndADullOneIsLiftedToTheMinimums) {
    struct Case {
        const char* name;
        QColor pixel;
        double hue, saturation, brightness;
    };
    // dark (100, 50, 25) keeps hue 20° and saturation 0.75, but its brightness of 100/255 is
    // lifted to 0.75; pale (250, 220, 210) has saturation 40/250 = 0.16, lifted to 0.55, and hue
    // 60 × 10/40 = 15°.
    const Case cases[] = {
        // 200, 100, 50: hue 20°, saturation 0.75, brightness 200/255.
        {"lively", QColor(200, 100, 50), 20, 0.75, 200.0 / 255},
        {"dark", QColor(100, 50, 25), 20, 0.75, 0.75},
        {"pale", QColor(250, 220, 210), 15, 0.55, 250.0 / 255},
    };
    for (const Case& c : cases) {
        // Both methods agree on a one-colour icon.
        for (Method method : {Method::prominentCluster, Method::legacyAverage}) {
            SCOPED_TRACE(std::string(c.name) + (method == Method::legacyAverage ? " legacy" : " cluster"));
            expectHsb(IconAccentColor::color(filled(c.pixel), method), c.hue, c.saturation, c.brightness);
        }
    }
}

TEST(IconAccentColor, AGreyIconFallsBackToTheAverageRaisedToTheMinimums) {
    // Saturation 0.1: not colourful enough for a cluster.
    const std::optional<QColor> color = IconAccentColor::color(filled(QColor(100, 95, 90)), Method::prominentCluster);
    // From 100, 95, 90 the hue is 60 × 5/10 = 30°; saturation 0.1 and brightness 100/255 are both
    // lifted.
    expectHsb(color, 30, 0.55, 0.75);
    // A pure grey has no hue; it reads as red.
    expectHsb(IconAccentColor::color(filled(QColor(40, 40, 40)), Method::prominentCluster), 0, 0.55, 0.75);
}

TEST(IconAccentColor, FewerThanOneColourfulPixelInAHundredOpaqueOnesFallsBackToTheAverage) {
    // 576 opaque pixels: 5 blue ones are under 1 %, 6 are not.
    const auto speckled = [](int blue) {
        // The first `blue` pixels in row order are blue, the rest mid grey, all opaque.
        return icon([=](int index) { return index < blue ? QColor(0, 0, 255) : QColor(128, 128, 128); });
    };
    const std::optional<QColor> few = IconAccentColor::color(speckled(5), Method::prominentCluster);
    // With 5, the average of 5 blue and 571 grey leans just toward blue, so its hue is 240° before
    // the lift; with 6 the blue cluster wins at full saturation and brightness.
    expectHsb(few, 240, 0.55, 0.75);
    expectHsb(IconAccentColor::color(speckled(6), Method::prominentCluster), 240, 1, 1);
}

TEST(IconAccentColor, TheClusterIgnoresHuesAwayFromTheWinnerWhileTheAverageMixesEverything) {
    // Three quarters green, one quarter blue, equally saturated and bright.
    const QImage image = icon([](int index) { return index % 4 == 0 ? QColor(0, 0, 255) : QColor(0, 255, 0); });
    // The cluster keeps only the green 120° pixels.
    expectHsb(IconAccentColor::color(image, Method::prominentCluster), 120, 1, 1);
    // The average of 3 green and 1 blue: (0, 0.75, 0.25), hue 140°.
    expectHsb(IconAccentColor::color(image, Method::legacyAverage), 140, 1, 0.75);
}

TEST(IconAccentColor, RedsOnBothSidesOfHueZeroFormOneClusterBecauseTheBinsWrapAround) {
    // Hue 355° (bin 35) and 5° (bin 0) in equal parts, with a little hue 25° (bin 2) that only a
    // cluster started at bin 1 could take in.
    const QImage image = icon([](int index) {
        if (index < 20) return QColor::fromHsvF(25.0f / 360, 1, 1);
        return index % 2 ? QColor::fromHsvF(355.0f / 360, 1, 1) : QColor::fromHsvF(5.0f / 360, 1, 1);
    });
    const std::optional<QColor> color = IconAccentColor::color(image, Method::prominentCluster);
    ASSERT_TRUE(color.has_value());
    const double hue = hueDegrees(*color);
    // Either side of 0° is accepted, since a red result may read as just under 360.
    EXPECT_TRUE(hue < 1 || hue > 359) << hue;
}

TEST(IconAccentColor, BetweenClustersOfEqualWeightTheLowerHueWins) {
    // Bins 12 (120°) and 24 (240°), the same number of equally weighted pixels.
    const QImage image = icon([](int index) { return index % 2 ? QColor(0, 0, 255) : QColor(0, 255, 0); });
    // Alternating pixels give 288 of each.
    expectHsb(IconAccentColor::color(image, Method::prominentCluster), 120, 1, 1);
}

TEST(IconAccentColor, ALargeIconIsReducedBeforeItIsRead) {
    QImage large(512, 256, QImage::Format_ARGB32);
    large.fill(Qt::transparent);
    // Painted in the lively colour at 512 × 256, neither square nor sampleSize; the result matches
    // the one-colour case.
    QPainter(&large).fillRect(QRect(0, 0, 512, 256), QColor(200, 100, 50));
    expectHsb(IconAccentColor::color(large, Method::prominentCluster), 20, 0.75, 200.0 / 255);
}
