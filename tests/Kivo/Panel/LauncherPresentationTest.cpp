/*
 * Checks launcherHeight() for each mix of feedback banner, shown row count and message.
 */
#include "Kivo/Panel/LauncherPresentation.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(LauncherPresentation, TheLauncherHeightFollowsRowsBannerAndMessage) {
    struct Case {
        const char* name;
        bool feedback;
        std::size_t shownRows;
        bool message;
        double height;
    };
    // Each row adds 53, so one row gives 181 and six give 446; rows past six add nothing, the
    // message counts only with no rows, and the banner overrides both.
    const Case cases[] = {
        {"empty", false, 0, false, 113.5},
        {"message", false, 0, true, 209},
        {"banner", true, 0, false, 204.5},
        {"bannerWinsOverRowsAndMessage", true, 4, true, 204.5},
        {"oneRow", false, 1, false, 181},
        {"twoRows", false, 2, false, 234},
        {"fiveRows", false, 5, false, 393},
        {"sixRows", false, 6, false, 446},
        {"nineRowsCountAsSix", false, 9, false, 446},
        {"rowsHideTheMessageRoom", false, 1, true, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(LauncherPresentation::launcherHeight(c.feedback, c.shownRows, c.message), c.height);
    }
}
