#include "Platform/Screens.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

const Screen left{"L", {0, 0, 1440, 900}, {0, 0, 1440, 875}};
const Screen right{"R", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

} // namespace

TEST(Screens, TheDisplayUnderAPointIsTheFirstWhoseFrameHoldsIt) {
    EXPECT_EQ(screenContaining({left, right}, {2000, 500}), right);
    EXPECT_EQ(screenContaining({left, right}, {10, 10}), left);
    EXPECT_EQ(screenContaining({left, right}, {1440, 10}), left) << "the shared edge belongs to the first";
    EXPECT_EQ(screenContaining({left, right}, {-5, 10}), std::nullopt);
}

TEST(Screens, AWindowBelongsToTheDisplayHoldingMostOfItsArea) {
    EXPECT_EQ(screenWithMostArea({left, right}, {1000, 100, 880, 566}), left);   // 440 vs 440: first wins
    EXPECT_EQ(screenWithMostArea({left, right}, {1001, 100, 880, 566}), right);  // 439 vs 441
    EXPECT_EQ(screenWithMostArea({left, right}, {-2000, 100, 880, 566}), std::nullopt);
    EXPECT_EQ(screenWithMostArea({left, right}, {-880, 100, 880, 566}), std::nullopt) << "touching is not holding";
}

TEST(Rect, ContainsAndOverlap) {
    struct Case {
        const char* name;
        Rect rect;
        Point point;
        bool contains;
    };
    const Case cases[] = {
        {"inside", {0, 0, 10, 10}, {5, 5}, true},
        {"onTheFarCorner", {0, 0, 10, 10}, {10, 10}, true},
        {"justOutside", {0, 0, 10, 10}, {10.5, 5}, false},
        {"noWidth", {0, 0, 0, 10}, {0, 5}, false},
        {"noHeight", {0, 0, 10, 0}, {5, 0}, false},
        {"negativeExtents", {10, 10, -10, -10}, {5, 5}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rect.contains(c.point), c.contains) << c.name;

    EXPECT_EQ((Rect{0, 0, 10, 10}.overlapArea({5, 5, 10, 10})), 25);
    EXPECT_EQ((Rect{0, 0, 10, 10}.overlapArea({10, 0, 10, 10})), 0);
    EXPECT_EQ((Rect{0, 0, 10, 10}.overlapArea({20, 20, 5, 5})), 0);
    EXPECT_EQ((Rect{10, 10, -10, -10}.overlapArea({5, 0, 10, 10})), 50);
}
