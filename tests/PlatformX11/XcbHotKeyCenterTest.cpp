#include "Platform/KeyCodes.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Linux/XcbHotKeyCenter.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "X11Session.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace kivo;

namespace {

constexpr int space = keycodes::spaceKey;
constexpr int command = keycodes::cmdKey;

class XcbHotKeyCenterTest : public kivo::testing::X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        center = XcbHotKeyCenter::open();
        ASSERT_NE(center, nullptr);
        center->setHandler([this](std::uint32_t id, std::optional<kivo::Clock::TimePoint>) { fired.push_back(id); });
        spaceKey = keycodeOf(XKB_KEY_space);
        ctrlKey = keycodeOf(XKB_KEY_Control_L);
    }
    void TearDown() override {
        center.reset();
        X11Session::TearDown();
    }

    // Everything the other client did has reached the server and the center has handled it.
    void deliver() {
        sync();
        center->processPendingEvents();
    }

    std::unique_ptr<XcbHotKeyCenter> center;
    std::vector<std::uint32_t> fired;
    xcb_keycode_t spaceKey = 0;
    xcb_keycode_t ctrlKey = 0;
};

} // namespace

TEST_F(XcbHotKeyCenterTest, CommandSpaceGrabsCtrlSpaceWithEveryLock) {
    const auto id = center->registerHotKey(space, command);
    ASSERT_EQ(id, 1u);
    for (int locks : {0, int{keycodes::lockMask}, int{keycodes::mod2Mask}, keycodes::lockMask | keycodes::mod2Mask})
        EXPECT_FALSE(grabAsOther(spaceKey, keycodes::controlMask | locks)) << "locks " << locks;
    // Only the combination itself is taken.
    EXPECT_TRUE(grabAsOther(spaceKey, keycodes::controlMask | keycodes::shiftMask));
    ungrabAsOther(spaceKey, keycodes::controlMask | keycodes::shiftMask);
}

TEST_F(XcbHotKeyCenterTest, AnXTestKeystrokeFiresOnce) {
    const auto id = *center->registerHotKey(space, command);
    auto poster = XTestEventPoster::open();
    ASSERT_NE(poster, nullptr);
    ASSERT_TRUE(poster->postKeystroke(space, command));
    deliver();
    EXPECT_EQ(fired, std::vector<std::uint32_t>{id});
    // Without its modifier the key is nobody's hot key.
    ASSERT_TRUE(poster->postKeystroke(space, 0));
    deliver();
    EXPECT_EQ(fired, std::vector<std::uint32_t>{id});
}

TEST_F(XcbHotKeyCenterTest, NumLockAndCapsLockDoNotStopTheHotKey) {
    const auto id = *center->registerHotKey(space, command);
    auto poster = XTestEventPoster::open();
    ASSERT_NE(poster, nullptr);
    for (std::uint32_t lock : {XKB_KEY_Num_Lock, XKB_KEY_Caps_Lock}) {
        const xcb_keycode_t lockKey = keycodeOf(lock);
        press(lockKey);
        release(lockKey);  // now on
        ASSERT_TRUE(poster->postKeystroke(space, command));
        press(lockKey);
        release(lockKey);  // off again
        deliver();
    }
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{id, id}));
}

TEST_F(XcbHotKeyCenterTest, AHeldKeyFiresOnce) {
    EXPECT_TRUE(center->detectsAutoRepeat());
    const auto id = *center->registerHotKey(space, command);
    // Reads the center's events here, to see when the server's own auto-repeat has come.
    int spacePresses = 0;
    const auto deliverCountingPresses = [&] {
        sync();
        xcb_connection_t* connection = center->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
                reinterpret_cast<const xcb_key_press_event_t*>(event)->detail == spaceKey)
                ++spacePresses;
            center->handleEvent(event);
            std::free(event);
        }
    };
    press(ctrlKey);
    press(spaceKey);
    press(spaceKey);  // presses without a release in between
    press(spaceKey);
    deliverCountingPresses();
    const int sent = spacePresses;
    // Held until the server repeats the key itself, whatever its repeat delay.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
    while (spacePresses == sent && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        deliverCountingPresses();
    }
    ASSERT_GT(spacePresses, sent) << "the server never repeated the held key";
    EXPECT_EQ(fired, std::vector<std::uint32_t>{id}) << sent << " presses sent, " << spacePresses << " arrived";
    release(spaceKey);
    deliver();
    EXPECT_EQ(fired, std::vector<std::uint32_t>{id});
    // Pressed anew, with Ctrl still down.
    press(spaceKey);
    release(spaceKey);
    release(ctrlKey);
    deliver();
    EXPECT_EQ(fired, (std::vector<std::uint32_t>{id, id}));
}

TEST_F(XcbHotKeyCenterTest, ACombinationAnotherClientHoldsFailsRegistration) {
    ASSERT_TRUE(grabAsOther(spaceKey, keycodes::controlMask | keycodes::mod2Mask));
    EXPECT_EQ(center->registerHotKey(space, command), std::nullopt);
    // The failed attempt kept none of the grabs it got before the refusal.
    EXPECT_TRUE(grabAsOther(spaceKey, keycodes::controlMask));
    ungrabAsOther(spaceKey, keycodes::controlMask);
    ungrabAsOther(spaceKey, keycodes::controlMask | keycodes::mod2Mask);
    EXPECT_EQ(center->registerHotKey(space, command), 2u);
}

TEST_F(XcbHotKeyCenterTest, UnregisteringReleasesTheGrab) {
    const auto id = *center->registerHotKey(space, command);
    center->unregisterHotKey(id);
    center->unregisterHotKey(id);
    press(ctrlKey);
    press(spaceKey);
    release(spaceKey);
    release(ctrlKey);
    deliver();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(grabAsOther(spaceKey, keycodes::controlMask));
    ungrabAsOther(spaceKey, keycodes::controlMask);
}

TEST_F(XcbHotKeyCenterTest, KeysWithoutAKeyOnTheLayoutFailRegistration) {
    EXPECT_EQ(center->registerHotKey(10, command), std::nullopt);  // no such key on a US keyboard
    EXPECT_EQ(center->registerHotKey(space, command), 2u);
}

TEST_F(XcbHotKeyCenterTest, ThePosterLetsGoOfHeldModifiersFirst) {
    const auto plain = *center->registerHotKey(space, command);
    const auto shifted = *center->registerHotKey(space, command | keycodes::shiftKey);
    press(keycodeOf(XKB_KEY_Shift_L));
    sync();
    auto poster = XTestEventPoster::open();
    ASSERT_NE(poster, nullptr);
    ASSERT_TRUE(poster->postKeystroke(space, command));
    deliver();
    EXPECT_EQ(fired, std::vector<std::uint32_t>{plain});
    EXPECT_NE(plain, shifted);
}

TEST_F(XcbHotKeyCenterTest, TheServersKeymapNamesKeys) {
    const auto layout = XkbKeyboardLayout::fromConnection(other);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->keyName(keycodes::vKey), "V");
    EXPECT_EQ(layout->keyName(18), "1");
    EXPECT_EQ(layout->keyName(space), "Space");
    EXPECT_TRUE(layout->refresh());
    EXPECT_EQ(layout->keyName(keycodes::vKey), "V");
}
