// A window's showing (its first frame once exposed) and a hot key's press are told at the times the
// server stamped, however late the program handles their events: here a second late.
#include "Platform/KeyCodes.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/X11ShowingWatch.h"
#include "Platform/Linux/XcbHotKeyCenter.h"
#include "X11Session.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

using namespace kivo;

namespace {

using std::chrono::milliseconds;
using Time = Clock::TimePoint;

constexpr auto busy = milliseconds(1'000);
constexpr auto slack = milliseconds(60);

class X11ShowingWatchTest : public kivo::testing::X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        window = xcb_generate_id(connection);
        const std::uint32_t mask =
            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        center.emplace(connection, root, &serverTime);
        center->setHandler([this](std::uint32_t, std::optional<Time> at) { pressedAt = at; });
        watch.emplace(connection, window, serverTime, [this](Time at) { shownAt = at; });
        // Kivo has handled stamped events promptly before, as it does while it waits for its keys;
        // the soonest of them tells the server's clock.
        for (int i = 0; i < 10; ++i) {
            xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
            handleEvents();
        }
    }
    void TearDown() override {
        watch.reset();
        center.reset();
        if (connection) xcb_disconnect(connection);
        X11Session::TearDown();
    }

    // Everything the server sent so far, as a program gets round to it.
    void handleEvents() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            watch->handleEvent(event);
            center->handleEvent(event);
            std::free(event);
        }
    }
    void pressCtrlSpace() {
        const xcb_keycode_t ctrl = keycodeOf(XKB_KEY_Control_L);
        const xcb_keycode_t space = keycodeOf(XKB_KEY_space);
        press(ctrl);
        press(space);
        release(space);
        release(ctrl);
        sync();
    }
    static Time now() { return std::chrono::steady_clock::now(); }

    SystemClock clock;
    X11ServerTime serverTime{clock};
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    std::optional<XcbHotKeyCenter> center;
    std::optional<X11ShowingWatch> watch;
    std::optional<Time> shownAt;
    std::optional<Time> pressedAt;
};

} // namespace

// Drawn late, on screen late; the press after it is told as it went down, however late it is handled.
TEST_F(X11ShowingWatchTest, AWindowIsOnScreenOnceItsFirstFrameThereIsDrawn) {
    ASSERT_TRUE(center->registerHotKey(keycodes::spaceKey, keycodes::cmdKey));
    xcb_map_window(connection, window);
    watch->framePresented();
    std::this_thread::sleep_for(milliseconds(200));
    handleEvents();
    EXPECT_FALSE(shownAt) << "told before a frame was drawn";
    const Time drawn = now();
    watch->framePresented();
    std::this_thread::sleep_for(milliseconds(300));
    const Time pressed = now();
    pressCtrlSpace();
    std::this_thread::sleep_for(busy);
    const Time handled = now();
    handleEvents();

    ASSERT_TRUE(shownAt && pressedAt) << "shown told: " << shownAt.has_value() << ", press told: " << pressedAt.has_value();
    EXPECT_GE(*shownAt, drawn - slack) << "told as the window was mapped";
    EXPECT_LT(*shownAt, pressed) << "told as the mark was handled, not as it was made";
    EXPECT_GE(*pressedAt, pressed - slack);
    EXPECT_LT(*pressedAt, handled - busy / 2) << "told as the press was handled, not as it went down";
    EXPECT_GE(*pressedAt - *shownAt, milliseconds(300) - slack);

    // A showing is told once; the next one after the window went.
    shownAt.reset();
    watch->framePresented();
    handleEvents();
    EXPECT_FALSE(shownAt);
    xcb_unmap_window(connection, window);
    xcb_map_window(connection, window);
    handleEvents();
    watch->framePresented();
    handleEvents();
    EXPECT_TRUE(shownAt);

    // A mark read only once the window was hidden and shown again is the last showing's.
    shownAt.reset();
    xcb_unmap_window(connection, window);
    xcb_map_window(connection, window);
    handleEvents();
    watch->framePresented();
    xcb_unmap_window(connection, window);
    watch->showing();
    xcb_map_window(connection, window);
    handleEvents();
    EXPECT_FALSE(shownAt) << "the last showing's mark counted for this one";
    watch->framePresented();
    handleEvents();
    EXPECT_TRUE(shownAt);
}

// A window manager maps the window in its frame when it gets round to it: what the window drew
// before was never on screen.
TEST_F(X11ShowingWatchTest, UnderAWindowManagerTheWindowIsOnScreenOnceTheManagerShowsIt) {
    xcb_connection_t* manager = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(manager));
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    if (xcb_generic_error_t* error =
            xcb_request_check(manager, xcb_change_window_attributes_checked(manager, root, XCB_CW_EVENT_MASK, &redirect))) {
        std::free(error);
        xcb_disconnect(manager);
        GTEST_SKIP() << "another window manager runs on this display";
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
    xcb_generic_event_t* request = xcb_wait_for_event(manager);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->response_type & 0x7f, XCB_MAP_REQUEST);
    std::free(request);
    handleEvents();
    watch->framePresented();
    std::this_thread::sleep_for(milliseconds(300));
    handleEvents();
    EXPECT_FALSE(shownAt) << "told while the window manager had not shown it";

    const Time managerShows = now();
    xcb_map_window(manager, window);
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    xcb_disconnect(manager);
    handleEvents();
    watch->framePresented();
    const Time drawn = now();
    std::this_thread::sleep_for(busy);
    handleEvents();

    ASSERT_TRUE(shownAt);
    EXPECT_GE(*shownAt, managerShows - slack);
    EXPECT_LT(*shownAt, drawn + busy / 2) << "told as the mark was handled, not as it was made";
}
