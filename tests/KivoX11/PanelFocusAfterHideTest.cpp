// The panel's window on a real X server, shown again right after a hide while the window manager,
// whose part the test's second client plays, has not yet given it the focus: Qt then reports the
// focus loss of the hide only after the new showing began.
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Platform/Qt/Linux/X11FocusFilter.h"
#include "Platform/Qt/Linux/X11FocusReturn.h"
#include "tests/KivoX11/PanelOnDisplay.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

class PanelFocusAfterHideTest : public kivo::testing::PanelOnDisplay {
protected:
    // The panel's window on this display, hidden on each focus loss it is told of, as the app hides it.
    struct HidingPanel {
        HidingPanel(PanelContent content, PanelFocusAfterHideTest& test)
            : window(std::move(content)), panel(test.panelServices(window)) {
            panel.onResignKey = [this] {
                ++focusLosses;
                panel.dismiss();
            };
        }
        QuickPanelWindow window;
        LauncherPanel panel;
        int focusLosses = 0;
        const xcb_window_t shown = static_cast<xcb_window_t>(window.view().winId());
    };

    // Shows what the map request asks for and gives it the focus, as a window manager does.
    void showAndFocus(xcb_window_t window) {
        xcb_map_window(other, window);
        focus(window);
    }
    void focus(xcb_window_t window) {
        xcb_set_input_focus(other, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }
    xcb_window_t focused() {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr);
        const xcb_window_t window = reply ? reply->focus : static_cast<xcb_window_t>(XCB_NONE);
        std::free(reply);
        return window;
    }
    // Another program's window, mapped.
    xcb_window_t otherWindow(std::int16_t x) {
        const xcb_window_t window = xcb_generate_id(other);
        xcb_create_window(other, XCB_COPY_FROM_PARENT, window, root, x, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(other, window);
        sync();
        return window;
    }
};

} // namespace

TEST_F(PanelFocusAfterHideTest, TheHidesLateFocusLossLeavesTheNextShowingAndAClickElsewhereStillHidesIt) {
    if (!manageWindows()) GTEST_SKIP() << "a window manager runs on this display";
    const int patience = test::patienceMilliseconds;
    // Another program's window, where the user clicks.
    const xcb_window_t elsewhere = otherWindow(0);

    PanelContent content;
    content.watchFocus = &X11FocusFilter::watch;
    HidingPanel hiding(std::move(content), *this);
    auto& [window, panel, focusLosses, shown] = hiding;

    panel.present();
    ASSERT_EQ(nextMapRequest(), shown);
    showAndFocus(shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view().isActive(); }, patience));

    // Hidden, and shown again before Qt has told of the hide's focus loss.
    panel.dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view().isVisible(); }, patience));
    ASSERT_TRUE(window.view().isActive()) << "Qt told of the focus loss at once; nothing is late";
    panel.present();
    ASSERT_EQ(nextMapRequest(), shown);
    // The window manager is slow to show it: meanwhile Qt tells of the loss.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view().isActive(); }, patience));
    QTest::qWait(50);
    EXPECT_EQ(focusLosses, 0) << "the hide's focus loss hid the new showing";
    EXPECT_TRUE(panel.isPresented());
    showAndFocus(shown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.view().isActive(); }, patience));
    EXPECT_TRUE(window.view().isVisible());

    // A click into another window takes the focus from this showing, which had it: that hides it.
    focus(elsewhere);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusLosses == 1 && !window.view().isVisible(); }, patience));
    EXPECT_FALSE(panel.isPresented());
}

// Keys typed right after the hide began reach the window the user returns to, not the panel fading
// out; a showing during the fade takes them back, and a window the user clicked into keeps them.
TEST_F(PanelFocusAfterHideTest, AHideHandsTheKeysBackAtOnceAndAComebackDuringTheFadeTakesThemAgain) {
    if (!manageWindows()) GTEST_SKIP() << "a window manager runs on this display";
    const int patience = test::patienceMilliseconds;
    const xcb_window_t before = otherWindow(0);
    const xcb_window_t clicked = otherWindow(300);
    focus(before);

    PanelContent content;
    content.watchFocus = &X11FocusFilter::watch;
    content.holdsFocus = &X11FocusFilter::holdsFocus;
    content.noteFocus = &X11FocusReturn::note;
    HidingPanel hiding(std::move(content), *this);
    auto& [window, panel, focusLosses, shown] = hiding;
    const auto showFromHidden = [&] {
        panel.present();
        ASSERT_EQ(nextMapRequest(), shown);
        showAndFocus(shown);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.view().isActive(); }, patience));
    };

    showFromHidden();
    panel.dismiss();
    EXPECT_EQ(focused(), before) << "the panel kept the keys as it began to fade out";
    EXPECT_TRUE(window.view().isVisible());

    // Back during the fade-out: the keys are the panel's again, and the loss of the hide hides nothing.
    panel.present();
    EXPECT_EQ(focused(), shown);
    QTest::qWait(300);
    EXPECT_EQ(focusLosses, 0);
    EXPECT_TRUE(panel.isPresented());
    EXPECT_TRUE(window.view().isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.view().isActive(); }, patience));

    panel.dismiss();
    EXPECT_EQ(focused(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view().isVisible(); }, patience));
    EXPECT_EQ(focused(), before);

    // A click into another window hides the panel, and that window keeps the keys.
    showFromHidden();
    focus(clicked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusLosses == 1 && !panel.isPresented(); }, patience));
    EXPECT_EQ(focused(), clicked);
}
