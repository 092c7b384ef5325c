// Giving memory back once Kivo has gone to the background.
#include "Kivo/Shell/ReleaseAtRest.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// One second, which the tests scale by multiples and fractions.
constexpr Seconds restDelay{1};

// Time moves only when the tests call scheduler.advance. releases counts how many times the
// release callback ran.
struct ReleaseAtRestFixture : testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    int releases = 0;
    // Declared after clock, scheduler and releases, so it is built after them and destroyed before
    // them.
    ReleaseAtRest rest{*qGuiApp, scheduler, restDelay, [this] { ++releases; }};
};

} // namespace

TEST_F(ReleaseAtRestFixture, ReleasesOnceAfterTheDelayInTheBackground) {
    rest.applicationStateChanged(Qt::ApplicationActive);
    scheduler.advance(restDelay * 3);
    EXPECT_EQ(releases, 0) << "never while active";

    rest.applicationStateChanged(Qt::ApplicationInactive);
    // 0.9 here plus 0.2 below makes 1.1 delays since Inactive. If Hidden restarted the wait, 0.2
    // would be too short and releases would still be 0.
    scheduler.advance(restDelay * 0.9);
    EXPECT_EQ(releases, 0) << "the hiding is given time to finish";
    // A further step into the background does not ask again.
    rest.applicationStateChanged(Qt::ApplicationHidden);
    scheduler.advance(restDelay * 0.2);
    EXPECT_EQ(releases, 1);
    scheduler.advance(restDelay * 20);
    EXPECT_EQ(releases, 1) << "nothing repeats while Kivo stays in the background";
    // Nothing is left scheduled once the single release has run.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ReleaseAtRestFixture, ComingBackBeforeTheDelayCancelsAndEachLeavingCountsAgain) {
    rest.applicationStateChanged(Qt::ApplicationInactive);
    // Half a delay, and then coming back cancels the pending release.
    scheduler.advance(restDelay / 2);
    rest.applicationStateChanged(Qt::ApplicationActive);
    scheduler.advance(restDelay * 3);
    EXPECT_EQ(releases, 0);

    // Two leave-and-return rounds, each releasing once after a full delay.
    for (int leaving = 1; leaving <= 2; ++leaving) {
        rest.applicationStateChanged(Qt::ApplicationInactive);
        scheduler.advance(restDelay);
        EXPECT_EQ(releases, leaving);
        rest.applicationStateChanged(Qt::ApplicationActive);
    }
}

// Emits the application's own signal instead of calling the slot, so the object must be connected
// to qGuiApp.
TEST(ReleaseAtRest, FollowsTheApplicationsStateAndCancelsWhenGone) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    int releases = 0;
    {
        ReleaseAtRest rest(*qGuiApp, scheduler, restDelay, [&] { ++releases; });
        // As the platform reports it when focus leaves every window of Kivo.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        ASSERT_EQ(scheduler.pendingCount(), 1u);
    }
    // The object is gone here, so advancing two delays must fire nothing.
    scheduler.advance(restDelay * 2);
    EXPECT_EQ(releases, 0) << "a release still pending when its owner went must not run";
}
