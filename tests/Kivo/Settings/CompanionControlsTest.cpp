/*
 * Tests the value-only style helpers behind the settings controls. They cover section raw values
 * and which sections the switcher offers, button colours, opacity and width, the segmented
 * picker's lit index, timing and colours, and how a settings row lays out its detail, caption and
 * anchored control. Each result comes straight from arguments and constants, so no window or QML
 * is needed.
 */
#include "Kivo/Settings/CompanionButtonStyle.h"
#include "Kivo/Settings/CompanionPicker.h"
#include "Kivo/Settings/CompanionSection.h"
#include "Kivo/Settings/SettingsRow.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Expected colours are the accent or the system red at a given alpha.
QColor accentAt(double alpha) { return CompanionStyle::withAlpha(CompanionStyle::accent(), alpha); }
QColor redAt(double alpha) { return CompanionStyle::withAlpha(CompanionButtonStyle::systemRed(), alpha); }

} // namespace

TEST(CompanionSection, RawValuesAreTheLabelsAndBehaviorIsNeverOffered) {
    const std::pair<CompanionSection, const char*> table[] = {
        {CompanionSection::general, "General"},     {CompanionSection::privacy, "Privacy"},
        {CompanionSection::clipboard, "Clipboard"}, {CompanionSection::behavior, "Behavior"},
        {CompanionSection::about, "About"},
    };
    for (const auto& [section, raw] : table) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(rawValue(section), raw);
        EXPECT_EQ(companionSectionFromRaw(raw), section);
    }
    EXPECT_EQ(companionSectionFromRaw("general"), std::nullopt) << "raw values are case-sensitive";
    // Behavior round-trips through its raw value but is left out of the switcher.
    EXPECT_EQ(switcherSections(), (std::vector<CompanionSection>{CompanionSection::general, CompanionSection::privacy,
                                                                 CompanionSection::clipboard, CompanionSection::about}));
}

TEST(CompanionButtonStyle, EachVariantHasItsFillBorderTextAndShadow) {
    struct Case {
        const char* name;
        bool prominent;
        bool destructive;
        QColor fillTop, fillBottom, border, text, shadow;
    };
    // Expected colours: light text for plain and prominent buttons, pink text for destructive
    // ones, and fully transparent where there is no shadow.
    const QColor light(242, 247, 250);
    const QColor pink(255, 180, 175);
    const QColor none(0, 0, 0, 0);
    const Case cases[] = {
        {"plain", false, false, QColor(255, 255, 255, 11), QColor(255, 255, 255, 11), QColor(255, 255, 255, 34), light,
         none},
        {"prominent", true, false, accentAt(0.62), accentAt(0.48), QColor(255, 255, 255, 48), light, accentAt(0.18)},
        {"destructive", false, true, redAt(0.13), redAt(0.13), redAt(0.33), pink, none},
        // Red wins for the colours, yet prominence keeps its shadow.
        {"prominentAndDestructive", true, true, redAt(0.13), redAt(0.13), redAt(0.33), pink, accentAt(0.18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses an enabled, unpressed button, so opacity stays at 1.
        const CompanionButtonLook look = CompanionButtonStyle{c.prominent, c.destructive, std::nullopt}.look(true, false);
        EXPECT_EQ(look.fillTop, c.fillTop);
        EXPECT_EQ(look.fillBottom, c.fillBottom);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.shadow, c.shadow);
        EXPECT_EQ(look.opacity, 1.0);
    }
}

TEST(CompanionButtonStyle, PressDimsOnlyAnEnabledButton) {
    struct Case {
        bool enabled, pressed;
        double opacity;
    };
    // Pressing dims an enabled button to 0.8, while a disabled button sits at 0.5 whether pressed
    // or not.
    const Case cases[] = {{true, false, 1.0}, {true, true, 0.8}, {false, false, 0.5}, {false, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.pressed));
        EXPECT_EQ((CompanionButtonStyle{true, false, std::nullopt}.look(c.enabled, c.pressed).opacity), c.opacity);
    }
}

TEST(CompanionButtonStyle, AFixedWidthWinsOverTheLabelWhileANaturalOneFollowsIt) {
    // Without a fixed width the capsule is the label width plus 30: 70 gives 100 and 140 gives
    // 170.
    EXPECT_EQ((CompanionButtonStyle{false, false, std::nullopt}.capsuleWidth(70)), 100);
    EXPECT_EQ((CompanionButtonStyle{false, false, std::nullopt}.capsuleWidth(140)), 170);
    // Narrower than label plus paddings: the capsule keeps the width and the label runs past it.
    EXPECT_EQ((CompanionButtonStyle{false, true, 112.0}.capsuleWidth(100)), 112);
    // A fixed 112 is also kept when the label plus paddings is narrower.
    EXPECT_EQ((CompanionButtonStyle{false, true, 112.0}.capsuleWidth(150)), 112);
    EXPECT_EQ(CompanionButtonStyle::height, 32);
}

TEST(CompanionPicker, LightsOnlyAnOptionThatIsAmongTheOptions) {
    const std::vector<std::string> options{"General", "Privacy", "About"};
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string selection;
        std::optional<std::size_t> lit;
    };
    // litIndex is the selection's position in the options, or nullopt when it is absent, including
    // for an empty list.
    const Case cases[] = {
        {"first", options, "General", 0},
        {"last", options, "About", 2},
        {"notAnOption", options, "Behavior", std::nullopt},
        {"noOptions", {}, "General", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompanionPicker::litIndex(c.options, c.selection), c.lit);
    }
}

TEST(CompanionPicker, SlidesOnItsCurveUnlessMotionIsReducedAndGoesSolidWithoutTransparency) {
    // Reduced motion makes the slide instant.
    EXPECT_EQ(CompanionPicker::animationDuration(false), 0.2);
    EXPECT_EQ(CompanionPicker::animationDuration(true), 0.0);
    EXPECT_EQ(CompanionPicker::curve, (std::array<double, 4>{0.2, 0.8, 0.2, 1.0}));
    EXPECT_EQ(CompanionPicker::litFillTop(false), accentAt(0.62));
    EXPECT_EQ(CompanionPicker::litFillBottom(false), accentAt(0.48));
    // With transparency reduced, both fill stops become the solid accent.
    EXPECT_EQ(CompanionPicker::litFillTop(true), CompanionStyle::accent());
    EXPECT_EQ(CompanionPicker::litFillBottom(true), CompanionStyle::accent());
    EXPECT_EQ(CompanionPicker::text(true), QColor(Qt::white));
    EXPECT_EQ(CompanionPicker::text(false), QColor(180, 194, 206));
    EXPECT_EQ(CompanionPicker::trackHeight(CompanionPicker::switcherHeight), 36);
}

TEST(SettingsRow, DetailAndCaptionShowAsGivenAndAnchoringHangsTheRowFromTheTop) {
    struct Case {
        const char* name;
        SettingsRow row;
        bool showsDetail, showsCaption;
        double titleTopPadding, controlFrameHeight;
    };
    // Only the anchored row gets a title top padding and a control frame height. All other rows
    // leave both at 0.
    const Case cases[] = {
        {"titleOnly", {"Title", "", false, std::nullopt}, false, false, 0, 0},
        {"detailNoCaption", {"Title", "Detail", false, std::nullopt}, true, false, 0, 0},
        // An empty caption is still a caption: its line and spacing stay.
        {"emptyCaption", {"Title", "Detail", false, std::string()}, true, true, 0, 0},
        {"caption", {"Title", "", false, std::string("Note")}, false, true, 0, 0},
        {"anchored", {"Shortcut", "Two\nlines", true, std::nullopt}, true, false, 4, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.showsDetail(), c.showsDetail);
        EXPECT_EQ(c.row.showsCaption(), c.showsCaption);
        EXPECT_EQ(c.row.titleTopPadding(), c.titleTopPadding);
        EXPECT_EQ(c.row.controlFrameHeight(), c.controlFrameHeight);
    }
}
