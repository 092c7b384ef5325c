// The portal's hot-key center against a stand-in portal on a private session bus.
#include "Platform/Qt/Linux/PortalHotKeyCenter.h"
#include "tests/Support/MockShortcutsPortal.h"
#include "tests/Support/PrivateSessionBus.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kivo;
using kivo::testing::MockShortcutsPortal;
using State = PortalHotKeyCenter::State;

namespace {

// Mac key codes and Carbon masks of the two default shortcuts.
constexpr int spaceKey = 49, vKey = 9, command = 0x100, shift = 0x200, option = 0x800, control = 0x1000;

// Lets events run for a moment, for checks that something does not happen.
void settle() { QTest::qWait(150); }

class PortalHotKeyCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips the test instead of failing it when no private bus can be started.
        if (const auto error = bus.start()) GTEST_SKIP() << *error;
        portal = std::make_unique<MockShortcutsPortal>(bus.connect("portal"));
        center = std::make_unique<PortalHotKeyCenter>(bus.connect("kivo"));
        // Only the id of each press is kept. The timestamp is ignored.
        center->setHandler([this](std::uint32_t id, std::optional<kivo::Clock::TimePoint>) { presses.push_back(id); });
        center->onStatus = [this](const PortalHotKeyCenter::Status& status) { statuses.push_back(status.state); };
    }

    // Space with the command mask by default, which the desktop notation writes as CTRL+space.
    std::optional<std::uint32_t> launcher(int modifiers = command) {
        return center->registerHotKey(spaceKey, modifiers, {"launcher", "Open or close the Kivo launcher"});
    }
    std::optional<std::uint32_t> clipboard() {
        return center->registerHotKey(vKey, control | shift, {"clipboard", "Open or close the Kivo clipboard history"});
    }

    kivo::testing::PrivateSessionBus bus;
    std::unique_ptr<MockShortcutsPortal> portal;
    std::unique_ptr<PortalHotKeyCenter> center;
    std::vector<std::uint32_t> presses;
    std::vector<State> statuses;
};

} // namespace

// The command mask is written as CTRL and the control mask as LOGO. Key code 36 writes as Return.
// Code 500 maps to no key, so it gets an empty trigger.
TEST(PortalTrigger, WritesCombinationsInTheDesktopsNotation) {
    EXPECT_EQ(PortalHotKeyCenter::preferredTrigger(spaceKey, command), "CTRL+space");
    EXPECT_EQ(PortalHotKeyCenter::preferredTrigger(vKey, control | shift), "SHIFT+LOGO+v");
    EXPECT_EQ(PortalHotKeyCenter::preferredTrigger(36, command | option), "CTRL+ALT+Return");
    EXPECT_EQ(PortalHotKeyCenter::preferredTrigger(500, command), "") << "a code without a key has no trigger";
}

TEST_F(PortalHotKeyCenterTest, BindsBothShortcutsInOneRequestAndPressesOnActivation) {
    ASSERT_TRUE(portal->publish());
    const auto launcherID = launcher();
    const auto clipboardID = clipboard();
    // IDs are handed out at registration, before start has asked the portal anything.
    ASSERT_TRUE(launcherID && clipboardID) << "accepted before the desktop has answered";
    center->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->status().state == State::bound; }));

    // Both shortcuts go in a single bind request. Clipboard comes first even though launcher was
    // registered first, and the status detail below uses the same order.
    ASSERT_EQ(portal->bindings.size(), 1u);
    const auto& shortcuts = portal->bindings[0].shortcuts;
    ASSERT_EQ(shortcuts.size(), 2);
    EXPECT_EQ(shortcuts[0].id, "clipboard");
    EXPECT_EQ(shortcuts[0].options.value("preferred_trigger").toString(), "SHIFT+LOGO+v");
    EXPECT_EQ(shortcuts[1].id, "launcher");
    EXPECT_EQ(shortcuts[1].options.value("preferred_trigger").toString(), "CTRL+space");
    EXPECT_EQ(shortcuts[1].options.value("description").toString(), "Open or close the Kivo launcher");
    EXPECT_EQ(center->trigger("launcher"), "CTRL+space");
    EXPECT_EQ(center->status().detail, "clipboard: SHIFT+LOGO+v, launcher: CTRL+space");

    portal->activate("launcher");
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0], *launcherID);
    // No Deactivated comes in between: each activation is one press.
    portal->activate("launcher");
    portal->activate("clipboard");
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses.size() == 3; }));
    EXPECT_EQ(presses[2], *clipboardID);

    // Another session's shortcut, a name we never bound, and a withdrawn registration run nothing.
    portal->activate("launcher", "/org/freedesktop/portal/desktop/session/1_99/other");
    portal->activate("settings");
    center->unregisterHotKey(*clipboardID);
    portal->activate("clipboard");
    // Checking that nothing happened needs time for stray events to arrive.
    settle();
    EXPECT_EQ(presses.size(), 3u);
}

TEST_F(PortalHotKeyCenterTest, NewKeysAreBoundInAFreshSessionAndUnchangedOnesAreNotAskedAgain) {
    ASSERT_TRUE(portal->publish());
    const auto oldLauncher = launcher();
    const auto clipboardID = clipboard();
    center->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->status().state == State::bound; }));
    // The first session is kept so the test can later check that it was closed.
    const QString first = portal->bindings.at(0).session;

    // Recording a shortcut that is given up registers the same keys again: nothing to ask.
    center->unregisterHotKey(*clipboardID);
    // Same keys as before, so there is no new bind request and no closed session.
    clipboard();
    settle();
    EXPECT_EQ(portal->bindings.size(), 1u);
    EXPECT_TRUE(portal->closed.empty());

    // New keys: the old session is closed and the new one bound with them.
    center->unregisterHotKey(*oldLauncher);
    // New modifiers (command plus option) force a fresh session.
    const auto newLauncher = launcher(command | option);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindings.size() == 2 && center->status().state == State::bound; }));
    EXPECT_EQ(portal->closed, std::vector<QString>{first});
    EXPECT_NE(portal->bindings[1].session, first);
    EXPECT_EQ(center->trigger("launcher"), "CTRL+ALT+space");

    // Activation on the closed first session must be ignored. Only the one on the live session
    // counts.
    portal->activate("launcher", first);
    portal->activate("launcher");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.empty(); }));
    // Waiting after the first press gives a late stale press the chance to show up.
    settle();
    EXPECT_EQ(presses, std::vector<std::uint32_t>{*newLauncher}) << "only the live session's activation counts";
}

TEST_F(PortalHotKeyCenterTest, AbsentPortalAndDeclinedKeysAreReported) {
    launcher();
    center->start();
    // No portal is published yet, so the center reports unavailable with a reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->status().state == State::unavailable; })) << "nobody owns the portal's name";
    EXPECT_FALSE(center->status().detail.empty());

    // A portal whose user dismisses the dialog.
    portal->bindResponse = 1;
    ASSERT_TRUE(portal->publish());
    // A second center on its own connection, started against the portal that declines.
    auto declined = std::make_unique<PortalHotKeyCenter>(bus.connect("kivo2"));
    declined->registerHotKey(spaceKey, command, {"launcher", "Open or close the Kivo launcher"});
    declined->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return declined->status().state == State::refused; }));
    EXPECT_EQ(declined->status().detail, "the shortcuts were not confirmed");
    // A refused shortcut has no trigger.
    EXPECT_FALSE(declined->trigger("launcher"));
    settle();
    EXPECT_EQ(portal->bindings.size(), 1u) << "the user is not asked again for the same keys";
    // The last session the portal opened, checked below to be closed once this center is
    // destroyed.
    const QString session = portal->sessions.back();
    declined.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal->closed == std::vector<QString>{session}; })) << "closed when Kivo ends";
}
