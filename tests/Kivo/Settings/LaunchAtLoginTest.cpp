/*
 * Tests LaunchAtLogin against an in-memory login item service, a manual executor and a manual main
 * queue. setEnabled queues the service call on the executor, and the result is handled once the
 * main queue drains. While a call is queued, isUpdating is true and the switch is disabled. The
 * detail caption comes from the status and the last error: a ready caption, an approval caption,
 * an unavailable caption, or "Couldn’t change launch at login." followed by the service's message.
 */
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Settings/LaunchAtLogin.h"
#include "Platform/Memory/MemoryLoginItemService.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;
using Status = LoginItemStatus;

namespace {

struct Harness {
    explicit Harness(Status status) : service(status) {}
    // available defaults to true; passing false gives the unavailable case, where no service call
    // is made.
    LaunchAtLogin make(bool available = true) { return LaunchAtLogin({service, executor, main, available}); }
    // The loop repeats until one pass runs nothing on either queue. Draining the main queue can
    // queue more executor work, and executor work posts back to the main queue.
    void settle() {
        while (executor.runAll() + main.drain() > 0) {
        }
    }
    MemoryLoginItemService service;
    ManualExecutor executor;
    ManualMainQueue main;
};

} // namespace

// In each row the service starts at before, may be armed to fail, and is toggled once and settled.
// Enabling while awaiting approval opens the settings instead of registering. Disabling while
// awaiting approval, or when not registered or not found, calls nothing. A failure that leaves
// requiresApproval shows the approval caption rather than the error.
TEST(LaunchAtLogin, FollowsTheStepsForEachStatusAndOutcome) {
    struct Case {
        const char* name;
        bool available;
        Status before;
        bool enable;
        std::optional<std::string> failure;
        std::optional<Status> statusAfterFailure;
        int registers, unregisters, settingsOpened;
        Status after;
        std::string detail;
    };
    const std::string ready(LaunchAtLogin::readyDetail), approval(LaunchAtLogin::approvalDetail);
    const Case cases[] = {
        {"unavailable", false, Status::notRegistered, true, {}, {}, 0, 0, 0, Status::notRegistered,
         std::string(LaunchAtLogin::unavailableDetail)},
        {"onFromNotRegistered", true, Status::notRegistered, true, {}, {}, 1, 0, 0, Status::enabled, ready},
        {"onFromNotFound", true, Status::notFound, true, {}, {}, 1, 0, 0, Status::enabled, ready},
        {"onWhileAwaitingApprovalOpensSettings", true, Status::requiresApproval, true, {}, {}, 0, 0, 1,
         Status::requiresApproval, approval},
        {"onWhenAlreadyOn", true, Status::enabled, true, {}, {}, 0, 0, 0, Status::enabled, ready},
        {"offFromOn", true, Status::enabled, false, {}, {}, 0, 1, 0, Status::notRegistered, ready},
        {"offWhileAwaitingApproval", true, Status::requiresApproval, false, {}, {}, 0, 0, 0, Status::requiresApproval,
         approval},
        {"offWhenNotRegistered", true, Status::notRegistered, false, {}, {}, 0, 0, 0, Status::notRegistered, ready},
        {"offWhenNotFound", true, Status::notFound, false, {}, {}, 0, 0, 0, Status::notFound, ready},
        {"registerFails", true, Status::notRegistered, true, "Disk full.", {}, 1, 0, 0, Status::notRegistered,
         "Couldn’t change launch at login. Disk full."},
        {"registerFailsAwaitingApproval", true, Status::notRegistered, true, "Needs approval.",
         Status::requiresApproval, 1, 0, 0, Status::requiresApproval, approval},
        {"unregisterFails", true, Status::enabled, false, "Read-only folder.", {}, 0, 1, 0, Status::enabled,
         "Couldn’t change launch at login. Read-only folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.before);
        LaunchAtLogin login = h.make(c.available);
        // failNext makes the next register or unregister fail with this message, and may set the
        // status the service reports afterwards.
        if (c.failure) h.service.failNext(*c.failure, c.statusAfterFailure);
        bool done = false;
        login.setEnabled(c.enable, [&] { done = true; });
        h.settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(h.service.registerCalls, c.registers);
        EXPECT_EQ(h.service.unregisterCalls, c.unregisters);
        EXPECT_EQ(h.service.settingsOpened, c.settingsOpened);
        EXPECT_EQ(login.status(), c.after);
        EXPECT_EQ(login.detail(), c.detail);
        EXPECT_FALSE(login.isUpdating());
    }
}

// While the failing unregister is queued, setEnabled calls are dropped whole: status is not read,
// settings are not opened, and nothing is added to the executor. The failure message then shows
// until the next accepted call clears it.
TEST(LaunchAtLogin, ACallWhileUnregisteringIsIgnoredAndTheSwitchIsDisabledMeanwhile) {
    Harness h(Status::enabled);
    LaunchAtLogin login = h.make();
    h.service.failNext("Busy.");
    login.setEnabled(true);  // nothing to do, but clears nothing either: no message yet
    login.setEnabled(false);
    EXPECT_TRUE(login.isUpdating());
    EXPECT_FALSE(login.switchEnabled());
    ASSERT_EQ(h.executor.pendingCount(), 1u);

    h.service.setStatus(Status::requiresApproval);  // changed meanwhile, outside Kivo
    login.setEnabled(true);
    login.setEnabled(false);
    EXPECT_EQ(h.service.settingsOpened, 0) << "ignored, not acted on";
    EXPECT_EQ(login.status(), Status::enabled) << "ignored calls read nothing";
    EXPECT_EQ(h.executor.pendingCount(), 1u);

    // The status is put back to enabled before the queued unregister runs and fails.
    h.service.setStatus(Status::enabled);
    h.settle();
    EXPECT_FALSE(login.isUpdating());
    EXPECT_EQ(login.detail(), "Couldn’t change launch at login. Busy.");
    login.setEnabled(true);  // the next accepted call clears the message
    EXPECT_EQ(login.errorMessage(), std::nullopt);
    EXPECT_EQ(login.detail(), LaunchAtLogin::readyDetail);
}

// statusChanged and detailChanged fire only when the value changes, so refreshing at the same
// status emits nothing. notFound and notRegistered share the ready caption, so the last refresh
// leaves the detail count at 2.
TEST(LaunchAtLogin, TheCaptionAndStatusNotifyOnlyOnChange) {
    Harness h(Status::notRegistered);
    LaunchAtLogin login = h.make();
    QSignalSpy status(&login, &LaunchAtLogin::statusChanged);
    QSignalSpy detail(&login, &LaunchAtLogin::detailChanged);
    login.refreshStatus();
    EXPECT_EQ(status.count(), 0);
    h.service.setStatus(Status::requiresApproval);
    login.refreshStatus();
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(detail.count(), 1);
    EXPECT_TRUE(login.needsApproval());
    h.service.setStatus(Status::notFound);
    login.refreshStatus();
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(detail.count(), 2) << "back to the ready caption";
    h.service.setStatus(Status::notRegistered);
    login.refreshStatus();
    EXPECT_EQ(detail.count(), 2) << "same caption";
}
