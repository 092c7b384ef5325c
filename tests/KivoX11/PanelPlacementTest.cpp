// The panel's window on a real X server under a reparenting window manager, whose part the test's
// second client plays as openbox does: a window shown takes a new frame in the screen's corner,
// and the frame goes to the window's place only afterwards.
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "tests/KivoX11/PanelOnDisplay.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

using namespace kivo;

namespace {

class PanelPlacementTest : public kivo::testing::PanelOnDisplay {
protected:
    // Where `window` is on the screen, and its size.
    QRect onScreen(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(other, xcb_get_geometry(other, window), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            other, xcb_translate_coordinates(other, window, root, 0, 0), nullptr);
        QRect found;
        if (geometry && origin) found = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return found;
    }
};

} // namespace

// The clipboard history was shown before, so the launcher is shown at another height; its content
// then reports its height while the window manager is still placing the window.
TEST_F(PanelPlacementTest, AResizeWhileTheWindowManagerPlacesTheShownPanelKeepsItsPlace) {
    QuickPanelWindow window;
    LauncherPanel panel(panelServices(window));
    const QPoint place(300, 150);
    const auto placeAt = [&](double contentHeight) {
        panel.resize(contentHeight, false);
        panel.setFrameOrigin(screens.flipped(QRectF(place, panel.frame().size())).topLeft());
    };
    placeAt(540);
    panel.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view(), test::patienceMilliseconds));
    panel.dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view().isVisible() && !window.view().isExposed(); },
                                test::patienceMilliseconds));

    placeAt(209);
    const auto shown = static_cast<xcb_window_t>(window.view().winId());
    const QSize size = screens.flipped(panel.frame()).toRect().size();
    // The server has resized the hidden window before anyone manages it; Qt reads that back
    // only when its event loop runs next, which it does not until the window is in the frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
    while (onScreen(shown).size() != size && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!manageWindows()) GTEST_SKIP() << "a window manager runs on this display";
    panel.present();
    ASSERT_EQ(nextMapRequest(), shown);
    const xcb_window_t frame = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, frame, root, 0, 0, static_cast<std::uint16_t>(size.width()),
                      static_cast<std::uint16_t>(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_reparent_window(other, shown, frame, 0, 0);
    xcb_map_window(other, shown);
    sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view().position() == QPoint(0, 0); }, test::patienceMilliseconds))
        << "Qt read the new frame's corner as the window's place";

    panel.resize(113.5, true);
    const int height = screens.flipped(panel.frame()).toRect().height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(shown).height() == height; }, test::patienceMilliseconds));
    const auto xy = [](QPoint point) { return std::pair(point.x(), point.y()); };
    EXPECT_EQ(xy(onScreen(shown).topLeft()), xy(place)) << "the frame is still in the corner: the window is where it asked";
    EXPECT_EQ(xy(screens.flipped(panel.frame()).toRect().topLeft()), xy(place));
}
