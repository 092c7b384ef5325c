/*
 * Checks how the launcher's place is computed, saved and restored for each display. origin() turns
 * a screen, the panel size and the defaults into a window origin. save() writes a record for the
 * display that holds most of a frame, and constrained() clamps a frame into a visible area. A
 * record keeps an x fraction, the frame's horizontal centre across the visible width, and a top
 * fraction, the content's top across the visible height, with y growing upward. The expected
 * numbers show the frame reaching 60 points beyond its content on each side, and the content kept
 * 8 points inside the visible frame.
 */
#include "Kivo/Panel/LauncherPosition.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kivo;

namespace {

const std::string laptopId = "SERIAL-A";
const std::string monitorId = "SERIAL-B";
// The default panel size; half its width, 440, turns a stored centre into an origin x.
const QSizeF panel(880, 566);

// The visible frame is 25 points shorter than the full frame, so top fractions are taken against
// 875.
Screen laptop() { return {laptopId, Rect{0, 0, 1440, 900}, Rect{0, 0, 1440, 875}}; }
// Starts at x 1440, right of the laptop, so one frame can straddle both displays.
Screen monitor() { return {monitorId, Rect{1440, 0, 1920, 1080}, Rect{1440, 0, 1920, 1055}}; }

DefaultsValue::Dictionary entry(DefaultsValue x, DefaultsValue top) { return {{"x", x}, {"top", top}}; }

// The defaults' contents with one display's record.
DefaultsValue::Dictionary storing(const std::string& id, DefaultsValue record) {
    return {{LauncherPosition::defaultsKey, DefaultsValue::Dictionary{{id, std::move(record)}}}};
}

// Yields an empty dictionary when dictionary() returns nothing for the key.
DefaultsValue::Dictionary stored(const MemoryUserDefaults& defaults) {
    return defaults.dictionary(LauncherPosition::defaultsKey).value_or(DefaultsValue::Dictionary{});
}

// at() throws when the display or key is absent, which fails the test instead of reading a
// default.
double fraction(const DefaultsValue::Dictionary& all, const std::string& id, const std::string& key) {
    const auto* record = all.at(id).as<DefaultsValue::Dictionary>();
    return *record->at(key).as<double>();
}

} // namespace

TEST(LauncherPosition, WithoutARecordOpensCentredWithItsTopAt78PercentOfTheVisibleHeight) {
    MemoryUserDefaults defaults;
    // x = (1440 - 880) / 2 = 280; top = 0.78 x 875 = 682.5, so y = 682.5 + 60 - 566 = 176.5.
    EXPECT_EQ(LauncherPosition::origin(laptop(), panel, defaults), QPointF(280, 176.5));
}

TEST(LauncherPosition, OnAShortDisplayTheDefaultTopIsAtLeast454AboveTheBottom) {
    MemoryUserDefaults defaults;
    const Screen shortScreen{laptopId, Rect{0, 0, 1000, 520}, Rect{0, 0, 1000, 500}};
    // top = max(390, 454); y = 454 + 60 - 400, well inside the allowed range.
    EXPECT_EQ(LauncherPosition::origin(shortScreen, QSizeF(880, 400), defaults), QPointF(60, 114));
}

TEST(LauncherPosition, AStoredTopAtTheVeryTopIsPulledDownToKeepTheContent8PointsFromTheEdge) {
    const MemoryUserDefaults defaults(storing(laptopId, entry(0.5, 1.0)));
    // Unconstrained (280, 369); y may reach only 875 - 8 + 60 - 566 = 361.
    const QPointF origin = LauncherPosition::origin(laptop(), panel, defaults);
    EXPECT_EQ(origin, QPointF(280, 361));
    // The content's top, 361 + 566 - 60 = 867, ends 8 below the visible top of 875.
    EXPECT_DOUBLE_EQ(875 - (origin.y() + panel.height() - 60), 8);
}

TEST(LauncherPosition, AStoredRecordIsIgnoredUnlessBothFractionsAreFiniteNumbersWithin0And1) {
    struct Case {
        const char* name;
        DefaultsValue record;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"xBeyondTheRightEdge", entry(1.2, 0.5)},
        {"xLeftOfTheLeftEdge", entry(-0.25, 0.5)},
        {"topBelowTheBottom", entry(0.5, -0.01)},
        {"notANumber", entry(nan, 0.5)},
        {"infinite", entry(0.5, infinity)},
        {"missingTop", DefaultsValue::Dictionary{{"x", 0.5}}},
        {"textValue", entry(0.5, "0.5")},
        {"extraKeyThatIsNotANumber", DefaultsValue::Dictionary{{"x", 0.5}, {"top", 0.5}, {"note", "moved"}}},
        {"entryIsNotADictionary", DefaultsValue(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each rejected record gives the same origin as having no record at all.
        EXPECT_EQ(LauncherPosition::origin(laptop(), panel, MemoryUserDefaults(storing(laptopId, c.record))), QPointF(280, 176.5));
    }
}

TEST(LauncherPosition, StoredFractionsAtTheEndsOfTheRangeAndWholeNumbersAreUsed) {
    // x = 0, top = 1 (integers): unconstrained (-440, 369), constrained to (-52, 361).
    EXPECT_EQ(LauncherPosition::origin(laptop(), panel, MemoryUserDefaults(storing(laptopId, entry(0, 1)))), QPointF(-52, 361));
}

TEST(LauncherPosition, AKeyThatIsNotADictionaryOrADisplayWithoutIdentifierUsesTheDefaultPlace) {
    MemoryUserDefaults wrongType;
    wrongType.set(LauncherPosition::defaultsKey, "not a dictionary");
    EXPECT_EQ(LauncherPosition::origin(laptop(), panel, wrongType), QPointF(280, 176.5));

    Screen anonymous = laptop();
    anonymous.id.reset();
    // The record belongs to laptopId, but a screen with no id cannot find it.
    EXPECT_EQ(LauncherPosition::origin(anonymous, panel, MemoryUserDefaults(storing(laptopId, entry(0.1, 0.9)))), QPointF(280, 176.5));
}

TEST(LauncherPosition, ConstrainingKeepsTheSizeAndAnOversizedWindowKeepsTheLeftAndBottomLimits) {
    const QRectF visible(0, 0, 1440, 875);
    // A frame far right stops at 1440 - 880 + 52 = 612, one below is raised to -52, and one inside
    // is unchanged. A frame larger than the area cannot meet both sides, so the left and bottom
    // limits of -52 win.
    EXPECT_EQ(LauncherPosition::constrained(QRectF(-500, 900, 2000, 2000), visible), QRectF(-52, -52, 2000, 2000));
    EXPECT_EQ(LauncherPosition::constrained(QRectF(5000, -400, 880, 566), visible), QRectF(612, -52, 880, 566));
    EXPECT_EQ(LauncherPosition::constrained(QRectF(100, 200, 880, 566), visible), QRectF(100, 200, 880, 566));
}

TEST(LauncherPosition, AWindow2000PointsWideOpensAtTheLeftLimit) {
    MemoryUserDefaults defaults;
    // Centring gives -280 and the right limit 1440 - 2000 + 52 = -508, so the left limit of -52
    // decides.
    EXPECT_DOUBLE_EQ(LauncherPosition::origin(laptop(), QSizeF(2000, 566), defaults).x(), -52);
}

TEST(LauncherPosition, ASavedPlaceReopensAtTheSameWindowPlace) {
    MemoryUserDefaults defaults;
    const MemoryScreens screens({laptop(), monitor()});
    const QRectF frame(100, 200, 880, 566);
    LauncherPosition::save(frame, screens, defaults);

    const DefaultsValue::Dictionary all = stored(defaults);
    // 540 is the frame's centre, 100 + 440; 706 is its content top, 200 + 566 - 60.
    EXPECT_DOUBLE_EQ(fraction(all, laptopId, "x"), 540.0 / 1440);
    EXPECT_DOUBLE_EQ(fraction(all, laptopId, "top"), 706.0 / 875);
    const QPointF origin = LauncherPosition::origin(laptop(), panel, defaults);
    // Reading back reverses this: 540 - 440 = 100 and 706 + 60 - 566 = 200, within rounding from
    // the divisions.
    EXPECT_NEAR(origin.x(), 100, 1e-9);
    EXPECT_NEAR(origin.y(), 200, 1e-9);
}

TEST(LauncherPosition, AWindowDraggedHalfOffTheLeftEdgeIsStoredButReopensAtTheDefaultPlace) {
    MemoryUserDefaults defaults;
    LauncherPosition::save(QRectF(-700, 200, 880, 566), MemoryScreens({laptop()}), defaults);
    // The centre, -700 + 440 = -260, gives a negative fraction that save() keeps.
    EXPECT_LT(fraction(stored(defaults), laptopId, "x"), 0);
    EXPECT_EQ(LauncherPosition::origin(laptop(), panel, defaults), QPointF(280, 176.5));
}

TEST(LauncherPosition, SavingOnOneDisplayKeepsTheOtherDisplaysEntry) {
    MemoryUserDefaults defaults(storing(monitorId, entry(0.25, 0.75)));
    const MemoryScreens screens({laptop(), monitor()});
    LauncherPosition::save(QRectF(100, 200, 880, 566), screens, defaults);

    const DefaultsValue::Dictionary all = stored(defaults);
    // The monitor's record is untouched while the laptop's is added beside it.
    EXPECT_EQ(all.at(monitorId), DefaultsValue(entry(0.25, 0.75)));
    EXPECT_DOUBLE_EQ(fraction(all, laptopId, "x"), 540.0 / 1440);
    // The monitor's own record is read against its own visible frame: x = 1440 + 480, top = 791.25.
    EXPECT_EQ(LauncherPosition::origin(monitor(), panel, defaults), QPointF(1480, 285.25));
}

TEST(LauncherPosition, SavingUsesTheDisplayThatHoldsMostOfTheWindowAndReplacesItsEntry) {
    MemoryUserDefaults defaults(storing(monitorId, entry(0.9, 0.9)));
    // 300 points on the laptop, 580 on the monitor.
    LauncherPosition::save(QRectF(1140, 200, 880, 566), MemoryScreens({laptop(), monitor()}), defaults);
    const DefaultsValue::Dictionary all = stored(defaults);
    // The frame's centre, 1140 + 440 = 1580, lies on the monitor, and the laptop gets no record.
    EXPECT_EQ(all.count(laptopId), 0u);
    EXPECT_DOUBLE_EQ(fraction(all, monitorId, "x"), (1580.0 - 1440) / 1920);
}

TEST(LauncherPosition, NothingIsStoredWithoutADisplayAnIdentifierOrAUsableVisibleFrame) {
    struct Case {
        const char* name;
        std::vector<Screen> screens;
    };
    Screen anonymous = laptop();
    anonymous.id.reset();
    Screen collapsed = laptop();
    // A zero-height visible frame leaves no height to take a top fraction of.
    collapsed.visibleFrame = Rect{0, 0, 1440, 0};
    const Case cases[] = {
        {"windowOnNoDisplay", {monitor()}},
        {"displayWithoutIdentifier", {anonymous}},
        {"emptyVisibleFrame", {collapsed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults;
        LauncherPosition::save(QRectF(100, 200, 880, 566), MemoryScreens(c.screens), defaults);
        // In every case the key is never even created.
        EXPECT_FALSE(defaults.get(LauncherPosition::defaultsKey).has_value());
    }
}

TEST(LauncherPosition, AMalformedValueUnderTheKeyIsReplacedByTheNewRecord) {
    MemoryUserDefaults defaults;
    defaults.set(LauncherPosition::defaultsKey, std::int64_t{7});
    LauncherPosition::save(QRectF(100, 200, 880, 566), MemoryScreens({laptop()}), defaults);
    const DefaultsValue::Dictionary all = stored(defaults);
    // The integer is dropped rather than kept next to the new record.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_DOUBLE_EQ(fraction(all, laptopId, "top"), 706.0 / 875);
}
