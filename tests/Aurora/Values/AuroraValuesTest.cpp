/*
 * Checks the value types behind the glow and text effects: per-style tuning profiles, the enums'
 * raw string names, colour palettes, the moods that choose them, and the AuroraGlow and AuroraText
 * builders that return altered copies. Most checks compare whole values with ==, so each type's
 * equality has to cover every field; the palette and builder tests probe that directly. Moods are
 * applied in sequence to a glow and a text side by side, showing that palettes are replaced while
 * speed changes multiply.
 */
#include "Aurora/AuroraGlow.h"
#include "Aurora/AuroraText.h"
#include "Platform/Memory/ManualClock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kivo;

TEST(AuroraProfile, EachStyleStandsForItsTuning) {
    struct Row {
        AuroraStyle style;
        AuroraProfile profile;
    };
    // Each profile's six numbers are in the member order of AuroraProfile; decayRate is the only
    // member this test names.
    const std::vector<Row> rows{
        {AuroraStyle::subtle, {0.22f, 1.4f, 1.2f, 0.18f, 1.4f, 0.3f}},
        {AuroraStyle::standard, {0.38f, 2.2f, 2.0f, 0.32f, 1.6f, 0.45f}},
        // The decay rate does not grow with the style.
        {AuroraStyle::dramatic, {0.55f, 3.5f, 4.0f, 0.45f, 1.5f, 0.55f}},
    };
    for (const Row& row : rows) {
        // The trace names the style in the failure output, so a mismatch shows which row failed.
        SCOPED_TRACE(std::string(rawValue(row.style)));
        EXPECT_EQ(profile(row.style), row.profile);
        // A glow built from a style must carry exactly the profile that the free function
        // profile() gives for it.
        EXPECT_EQ(AuroraGlow(row.style).profile(), row.profile);
    }
    // Example: standard decays at 1.6 and dramatic at 1.5, so the rate is not ordered by style
    // strength.
    EXPECT_LT(profile(AuroraStyle::dramatic).decayRate, profile(AuroraStyle::standard).decayRate);
    const AuroraProfile own{1, 2, 3, 4, 5, 6};
    // A glow given its own profile keeps it unchanged instead of mapping it to a style.
    EXPECT_EQ(AuroraGlow(own).profile(), own);
}

TEST(AuroraRawValues, MatchTheCaseNameExactlyAndListCasesInOrder) {
    EXPECT_EQ(fromRaw<AuroraStyle>("dramatic"), AuroraStyle::dramatic);
    // Case changes, surrounding spaces and the empty string all give no value, so parsing is an
    // exact comparison.
    for (const char* wrong : {"Dramatic", "DRAMATIC", " dramatic", "dramatic ", ""})
        EXPECT_EQ(fromRaw<AuroraStyle>(wrong), std::nullopt) << wrong;
    EXPECT_EQ(fromRaw<AuroraMood>("Thinking"), std::nullopt);
    EXPECT_EQ(fromRaw<AuroraIntroStyle>("borderfill"), std::nullopt);
    EXPECT_EQ(fromRaw<AuroraOutroStyle>("shrinkInward"), AuroraOutroStyle::shrinkInward);

    // decltype(value) picks the enum type of each list, so one generic lambda checks that every
    // case parses back from its own raw name.
    auto roundTrips = [](const auto& all) {
        for (auto value : all) EXPECT_EQ(fromRaw<decltype(value)>(rawValue(value)), value) << rawValue(value);
    };
    roundTrips(allAuroraStyles);
    roundTrips(allAuroraMoods);
    roundTrips(allAuroraDirections);
    roundTrips(allAuroraIntroStyles);
    roundTrips(allAuroraOutroStyles);

    // The order of allAuroraDirections is part of the contract, not only its members.
    std::vector<std::string> directions;
    for (AuroraDirection direction : allAuroraDirections) directions.emplace_back(rawValue(direction));
    EXPECT_EQ(directions, (std::vector<std::string>{"leftToRight", "rightToLeft", "topToBottom", "bottomToTop"}));
}

TEST(AuroraPalette, PresetsAndMoodPalettesHoldFourAnchors) {
    const std::vector<AuroraPalette> palettes{
        AuroraPalette::appleIntelligence(), AuroraPalette::sunset(), AuroraPalette::ocean(),
        AuroraPalette::forest(), AuroraPalette::monochrome(), AuroraPalette::cyberpunk(),
        palette(AuroraMood::error), palette(AuroraMood::success),
        AuroraPalette({0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}})};
    // The hand-built palette takes a base colour and an anchor list, and it holds four anchors
    // too.
    for (const AuroraPalette& palette : palettes) EXPECT_EQ(palette.anchors.size(), 4u);

    // In this preset, the base colour is the same as the last anchor.
    EXPECT_EQ(AuroraPalette::appleIntelligence().base, AuroraPalette::appleIntelligence().anchors[3]);
    EXPECT_EQ(AuroraPalette::cyberpunk().anchors[2], (AuroraPalette::Color{0.4f, 1, 0.3f}));
    EXPECT_EQ(AuroraPalette::sunset().base, (AuroraPalette::Color{0.95f, 0.55f, 0.25f}));
    // Equal addresses show that each preset accessor returns a reference to one shared object.
    EXPECT_EQ(&AuroraPalette::ocean(), &AuroraPalette::ocean()) << "a preset is made once";
}

TEST(AuroraPalette, EqualityLooksAtEveryColour) {
    AuroraPalette changed = AuroraPalette::forest();
    EXPECT_EQ(changed, AuroraPalette::forest());
    // A change of 0.01 in a single channel of one anchor is enough to make the palettes unequal.
    changed.anchors[3].blue += 0.01f;
    EXPECT_NE(changed, AuroraPalette::forest());
    AuroraPalette longer = AuroraPalette::forest();
    // A fifth anchor also breaks equality, so the anchor count is compared as well as the colours.
    longer.anchors.push_back({0, 0, 0});
    EXPECT_NE(longer, AuroraPalette::forest());
}

TEST(AuroraMood, PicksItsPaletteAndAFreshErrorPaletteEachTime) {
    EXPECT_EQ(palette(AuroraMood::neutral), AuroraPalette::appleIntelligence());
    EXPECT_EQ(palette(AuroraMood::listening), AuroraPalette::appleIntelligence());
    EXPECT_EQ(palette(AuroraMood::thinking), AuroraPalette::ocean());
    // Two calls for the error mood give equal palettes, whether or not they are separate objects.
    EXPECT_EQ(palette(AuroraMood::error), palette(AuroraMood::error));
    EXPECT_EQ(palette(AuroraMood::error).base, (AuroraPalette::Color{0.7f, 0.15f, 0.1f}));
    EXPECT_EQ(palette(AuroraMood::success).anchors[3], (AuroraPalette::Color{0.6f, 0.95f, 0.35f}));
}

TEST(AuroraMood, ChangesPaletteAndCompoundsTheSpeedOfGlowsAndTexts) {
    struct Row {
        const char* name;
        std::vector<AuroraMood> moods;
        AuroraPalette palette;
        double speed;
    };
    // Every row starts from this standard-style glow with the ocean palette and speed 0.3, so each
    // expected speed is a product based on 0.3.
    const AuroraGlow ocean = AuroraGlow(AuroraStyle::standard).palette(AuroraPalette::ocean()).speed(0.3);
    // Worked speeds: thinking gives 0.3 × 0.6 = 0.18; listening twice gives 0.3 × 1.5 × 1.5 =
    // 0.675; error and success leave the speed as they find it; neutral changes neither palette
    // nor speed.
    const std::vector<Row> rows{
        {"neutral changes nothing, not even back to the default palette", {AuroraMood::neutral},
         AuroraPalette::ocean(), 0.3},
        {"thinking", {AuroraMood::thinking}, AuroraPalette::ocean(), 0.18},
        {"listening twice", {AuroraMood::listening, AuroraMood::listening}, AuroraPalette::appleIntelligence(), 0.675},
        {"error keeps the speed", {AuroraMood::error}, palette(AuroraMood::error), 0.3},
        {"success after thinking", {AuroraMood::thinking, AuroraMood::success}, palette(AuroraMood::success), 0.18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy per row keeps one row's moods from leaking into the next.
        AuroraGlow glow = ocean;
        AuroraText text = AuroraText("Hi").palette(AuroraPalette::ocean()).speed(0.3);
        for (AuroraMood mood : row.moods) {
            glow = glow.mood(mood);
            text = text.mood(mood);
        }
        EXPECT_EQ(glow.palette(), row.palette);
        // EXPECT_NEAR allows for rounding in the multiplied doubles.
        EXPECT_NEAR(glow.speed(), row.speed, 1e-12);
        EXPECT_EQ(text.palette(), row.palette);
        EXPECT_NEAR(text.speed(), row.speed, 1e-12);
    }
    // mood() returns a changed copy, so the shared starting glow keeps speed 0.3 after every row.
    EXPECT_EQ(ocean.speed(), 0.3) << "the glow a mood was applied to stays as it was";
    // A second text check: speed 0.4 with thinking gives 0.4 × 0.6 = 0.24, matching the factor
    // seen on the glow.
    EXPECT_NEAR(AuroraText("Hi").speed(0.4).mood(AuroraMood::thinking).speed(), 0.24, 1e-12);
}

TEST(AuroraGlow, BuildersReturnChangedCopiesAndLeaveTheOriginalAlone) {
    const AuroraGlow original(AuroraStyle::subtle);
    const AuroraGlow rounded = original.cornerRadius(12);
    EXPECT_EQ(rounded.cornerRadius(), 12);
    // 55 is the subtle style's default corner radius, which the builder call left unchanged.
    EXPECT_EQ(original.cornerRadius(), 55);

    struct Row {
        const char* name;
        AuroraGlow changed;
    };
    ManualClock clock;
    // The burster needs a clock and is shared, so the glow only holds a pointer to it; a different
    // pointer is enough to make the glow unequal.
    auto burster = std::make_shared<AuroraBurster>(clock);
    const std::vector<Row> rows{
        {"cornerRadius", original.cornerRadius(1)},
        {"borderWidth", original.borderWidth(1)},
        {"glowSize", original.glowSize(1)},
        {"speed", original.speed(1)},
        {"burstsOnAppear", original.burstsOnAppear(false)},
        {"introOnAppear", original.introOnAppear(false)},
        {"washSweepDuration", original.washSweepDuration(1)},
        {"washPulseWidth", original.washPulseWidth(1)},
        {"washPeak", original.washPeak(1)},
        {"direction", original.direction(AuroraDirection::leftToRight)},
        {"introStyle", original.introStyle(AuroraIntroStyle::heartbeat)},
        {"introDuration", original.introDuration(1)},
        {"palette", original.palette(AuroraPalette::sunset())},
        {"isVisible", original.isVisible(false)},
        {"outroStyle", original.outroStyle(AuroraOutroStyle::shrinkInward)},
        {"outroDuration", original.outroDuration(1)},
        {"burster", original.burster(burster)},
    };
    // Each builder must change something that == sees; a field left out of equality would make its
    // row fail.
    for (const Row& row : rows) EXPECT_NE(row.changed, original) << row.name;
    EXPECT_EQ(original, AuroraGlow(AuroraStyle::subtle)) << "no builder touched the original";
    EXPECT_EQ(original.palette(), AuroraPalette::appleIntelligence());
    // Both a fresh glow and a fresh text start with the same palette when none is given.
    EXPECT_EQ(AuroraText("Hi").palette(), AuroraPalette::appleIntelligence());
}
