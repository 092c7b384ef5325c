#include "Aurora/AuroraGlowArguments.h"
#include "Aurora/AuroraGlowEffect.h"
#include "Aurora/AuroraShimmerArguments.h"
#include "Aurora/AuroraTextEffect.h"
#include "Platform/Memory/ManualClock.h"

#include <QVector2D>
#include <cmath>
#include <QVector3D>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace kivo;

namespace {

using Pair = std::array<float, 2>;

class AuroraGlowEffectTest : public ::testing::Test {
protected:
    AuroraGlowArguments frame(AuroraGlowEffect& effect) {
        effect.tick(300, 200);
        return effect.arguments();
    }
    void advance(double seconds) { clock.advance(Seconds(seconds)); }

    ManualClock clock;
    // The effects' shaders are beside the point here.
    AuroraBundle noBundle{{}, {}, {}};
};

} // namespace

TEST(AuroraGlowArguments, ADefaultDramaticGlowSendsItsSettingsInOrder) {
    ManualClock clock;
    const AuroraGlowState state(clock.now());
    const AuroraGlowArguments arguments =
        AuroraGlowArguments::make(AuroraGlow(AuroraStyle::dramatic), state, 640, 480, clock.now());
    EXPECT_EQ(arguments.viewSize, (Pair{640, 480}));
    EXPECT_EQ(arguments.cornerRadius, 55);
    EXPECT_EQ(arguments.borderWidth, 6);
    EXPECT_EQ(arguments.glowSize, 28);
    EXPECT_EQ(arguments.intro, (Pair{0.5f, 1}));
    EXPECT_EQ(arguments.outro, (Pair{0.4f, 0}));
    EXPECT_EQ(arguments.tuning, (std::array<float, 4>{0.55f, 3.5f, 4.0f, 0.45f}));
    EXPECT_EQ(arguments.decay, (std::array<float, 4>{1.5f, 0.55f, 0, 0}));
    EXPECT_EQ(arguments.wash, (std::array<float, 3>{0.12f, 0.8f, 0.1f}));
    EXPECT_EQ(arguments.direction, (Pair{0, -1}));
    EXPECT_EQ(arguments.base, (std::array<float, 3>{0, 0.588f, 1}));
    EXPECT_EQ(arguments.anchors[0], (std::array<float, 3>{0.983f, 0.392f, 1}));
    EXPECT_EQ(arguments.anchors[3], arguments.base);

    const std::vector<float> flat = arguments.flattened();
    ASSERT_EQ(flat.size(), 41u) << "19 arguments, vectors spread out";
    EXPECT_EQ(std::vector<float>(flat.begin(), flat.begin() + 9),
              (std::vector<float>{640, 480, 0, 55, 6, 28, -1, -1, -1}));
    EXPECT_EQ(std::vector<float>(flat.begin() + 17, flat.begin() + 21), (std::vector<float>{1.5f, 0.55f, 0, 0}))
        << "decay rate and flame baseline, then two zeros";
    EXPECT_EQ(std::vector<float>(flat.begin() + 24, flat.begin() + 26), (std::vector<float>{0, -1})) << "direction";
    EXPECT_EQ(flat.back(), 1) << "anchor 3's blue";
}

TEST(AuroraGlowArguments, CodesOfDirectionsIntrosAndOutros) {
    const std::vector<std::pair<AuroraDirection, Pair>> directions{{AuroraDirection::leftToRight, {1, 0}},
                                                                   {AuroraDirection::rightToLeft, {-1, 0}},
                                                                   {AuroraDirection::topToBottom, {0, -1}},
                                                                   {AuroraDirection::bottomToTop, {0, 1}}};
    ManualClock clock;
    const AuroraGlowState state(clock.now());
    for (const auto& [direction, vector] : directions) {
        const AuroraGlow glow = AuroraGlow(AuroraStyle::subtle).direction(direction);
        EXPECT_EQ(AuroraGlowArguments::make(glow, state, 1, 1, clock.now()).direction, vector) << rawValue(direction);
    }
    EXPECT_EQ(code(AuroraIntroStyle::thicknessGrow), 0);
    EXPECT_EQ(code(AuroraIntroStyle::borderFill), 1);
    EXPECT_EQ(code(AuroraIntroStyle::heartbeat), 2);
    EXPECT_EQ(code(AuroraOutroStyle::dissolve), 0);
    EXPECT_EQ(code(AuroraOutroStyle::shrinkInward), 1);
}

TEST(AuroraGlowArguments, APaletteLeftWithFewerAnchorsDrawsTheMissingOnesInTheBaseColour) {
    AuroraPalette shortPalette = AuroraPalette::sunset();
    shortPalette.anchors.resize(2);
    ManualClock clock;
    const AuroraGlowArguments arguments = AuroraGlowArguments::make(
        AuroraGlow(AuroraStyle::subtle).palette(shortPalette), AuroraGlowState(clock.now()), 1, 1, clock.now());
    EXPECT_EQ(arguments.anchors[1], components(AuroraPalette::sunset().anchors[1]));
    EXPECT_EQ(arguments.anchors[2], arguments.base);
    EXPECT_EQ(arguments.anchors[3], arguments.base);
}

TEST_F(AuroraGlowEffectTest, BaseTimeIsSecondsTimesSpeed) {
    const std::vector<std::pair<double, float>> speeds{{0.12, 0.24f}, {0.24, 0.48f}, {0, 0}};
    for (const auto& [speed, expected] : speeds) {
        AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::standard).speed(speed), noBundle);
        advance(2);
        EXPECT_FLOAT_EQ(frame(effect).time, expected) << speed;
    }
}

TEST_F(AuroraGlowEffectTest, PhasesAreMinusOneUntilTheyBeginAndThenKeepGrowing) {
    AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::standard), noBundle);
    advance(1);
    AuroraGlowArguments before = frame(effect);
    EXPECT_EQ(before.burstTime, -1);
    EXPECT_EQ(before.introTime, -1);
    EXPECT_EQ(before.outroTime, -1);

    effect.appear();
    advance(0.25);
    AuroraGlowArguments appeared = frame(effect);
    EXPECT_FLOAT_EQ(appeared.burstTime, 0.25f);
    EXPECT_FLOAT_EQ(appeared.introTime, 0.25f);
    EXPECT_EQ(appeared.outroTime, -1);
    advance(30);
    EXPECT_FLOAT_EQ(frame(effect).introTime, 30.25f) << "an intro long over keeps counting";

    AuroraGlowEffect quiet(clock, AuroraGlow(AuroraStyle::standard).introOnAppear(false).burstsOnAppear(false),
                           noBundle);
    quiet.appear();
    advance(1);
    EXPECT_EQ(frame(quiet).burstTime, -1);
    EXPECT_EQ(frame(quiet).introTime, -1);
}

TEST_F(AuroraGlowEffectTest, HidingPlaysTheOutroAndShowingAgainRestartsIntroAndBurst) {
    const AuroraGlow glow(AuroraStyle::standard);
    AuroraGlowEffect effect(clock, glow, noBundle);
    effect.appear();
    advance(2);
    effect.setGlow(glow.isVisible(false));
    advance(0.1);
    AuroraGlowArguments hidden = frame(effect);
    EXPECT_FLOAT_EQ(hidden.outroTime, 0.1f);
    EXPECT_FLOAT_EQ(hidden.introTime, 2.1f) << "the intro and burst times keep running";

    effect.setGlow(glow.isVisible(false).cornerRadius(3));
    advance(0.1);
    EXPECT_FLOAT_EQ(frame(effect).outroTime, 0.2f) << "another setting leaves the outro alone";

    effect.setGlow(glow.isVisible(true));
    advance(0.05);
    AuroraGlowArguments shown = frame(effect);
    EXPECT_EQ(shown.outroTime, -1);
    EXPECT_FLOAT_EQ(shown.introTime, 0.05f);
    EXPECT_FLOAT_EQ(shown.burstTime, 0.05f);
}

TEST_F(AuroraGlowEffectTest, AGlowMadeHiddenShowsFullyUntilItsVisibilityChanges) {
    AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::standard).isVisible(false), noBundle);
    effect.appear();
    advance(1);
    EXPECT_EQ(frame(effect).outroTime, -1);
    EXPECT_FLOAT_EQ(frame(effect).introTime, 1);
}

TEST_F(AuroraGlowEffectTest, TheLastBurstFiredWinsAndRefiringTheSameMomentRestartsNothing) {
    auto burster = std::make_shared<AuroraBurster>(clock);
    AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::standard).burster(burster), noBundle);
    advance(1);
    burster->fire();
    const auto first = burster->lastFiredAt();
    advance(1);
    burster->fire();
    advance(0.5);
    EXPECT_FLOAT_EQ(frame(effect).burstTime, 0.5f);

    effect.appear();  // the burst restarts now
    advance(0.25);
    burster->setLastFiredAt(burster->lastFiredAt());
    burster->setLastFiredAt(std::nullopt);
    EXPECT_FLOAT_EQ(frame(effect).burstTime, 0.25f) << "neither the same moment nor none restarts the burst";
    burster->setLastFiredAt(first);
    EXPECT_FLOAT_EQ(frame(effect).burstTime, 1.75f) << "the burst counts from the moment fired, not when seen";

    // A glow that drops its burster no longer hears it.
    effect.setGlow(effect.glow().burster(nullptr));
    burster->fire();
    EXPECT_FLOAT_EQ(frame(effect).burstTime, 1.75f);
}

TEST_F(AuroraGlowEffectTest, HandsTheShaderOneUniformPerArgument) {
    AuroraGlowEffect effect(clock, AuroraGlow(AuroraStyle::dramatic), noBundle);
    effect.tick(300, 200);
    const QVariantMap uniforms = effect.uniforms();
    EXPECT_EQ(uniforms.size(), 19);
    EXPECT_EQ(uniforms.value(QStringLiteral("viewSize")).value<QVector2D>(), QVector2D(300, 200));
    EXPECT_EQ(uniforms.value(QStringLiteral("glowSize")).toFloat(), 28);
    EXPECT_EQ(uniforms.value(QStringLiteral("outroTime")).toFloat(), -1);
}

TEST(AuroraShimmerArguments, SizesAreAtLeastOneAndTimeIsSecondsTimesSpeed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        double width, height;
        Pair size;
    };
    const std::vector<Row> rows{{"measured", 400, 90, {400, 90}},
                                {"thin", 0.5, 20, {1, 20}},
                                {"empty text", 0, 0, {1, 1}},
                                {"exactly one", 1, 1, {1, 1}},
                                {"not a number", nan, 5, {1, 5}},
                                {"negative", -3, nan, {1, 1}}};
    const AuroraText text("Hello");
    for (const Row& row : rows)
        EXPECT_EQ(AuroraShimmerArguments::make(text, row.width, row.height, 0).size, row.size) << row.name;

    EXPECT_FLOAT_EQ(AuroraShimmerArguments::make(text.speed(0.4), 1, 1, 10).time, 4);
    EXPECT_EQ(AuroraShimmerArguments::make(text.speed(0), 1, 1, 10).time, 0);
    const AuroraShimmerArguments ocean = AuroraShimmerArguments::make(text.palette(AuroraPalette::ocean()), 1, 1, 0);
    EXPECT_EQ(ocean.base, components(AuroraPalette::ocean().base));
    EXPECT_EQ(ocean.anchors[2], components(AuroraPalette::ocean().anchors[2]));
}

TEST(AuroraTextEffect, RunsFromWhenItWasMadeOnTheClock) {
    ManualClock clock;
    clock.advance(Seconds(100));
    AuroraTextEffect effect(clock, AuroraText("Hi").speed(0.4), AuroraBundle({}, {}, {}));
    effect.tick(0, 0);
    EXPECT_EQ(effect.arguments().time, 0);
    EXPECT_EQ(effect.arguments().size, (Pair{1, 1})) << "before the first layout";
    clock.advance(Seconds(2.5));
    effect.tick(400, 90);
    EXPECT_FLOAT_EQ(effect.arguments().time, 1);
    EXPECT_EQ(effect.uniforms().value(QStringLiteral("textSize")).value<QVector2D>(), QVector2D(400, 90));
    EXPECT_EQ(effect.text(), QStringLiteral("Hi"));
    // The palette goes under the names the shader reads.
    const QVariantMap uniforms = effect.uniforms();
    EXPECT_EQ(uniforms.size(), 7);
    const auto& base = effect.arguments().base;
    const auto& last = effect.arguments().anchors[3];
    EXPECT_EQ(uniforms.value(QStringLiteral("base")).value<QVector3D>(), QVector3D(base[0], base[1], base[2]));
    EXPECT_EQ(uniforms.value(QStringLiteral("anchor3")).value<QVector3D>(), QVector3D(last[0], last[1], last[2]));
}
