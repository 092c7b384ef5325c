// The panel's window on a real X server, moved by a window manager whose part the test's second
// client plays as openbox does: asked to move the window (_NET_WM_MOVERESIZE), it grabs the
// pointer and the keyboard, lets go when the button is up, and only then puts the window where
// the pointer took it. Qt reports that grab as a focus loss, yet the keyboard never left.
#include "Kivo/Launcher/DragSource.h"
#include "Kivo/Launcher/QuickPanelWindow.h"
#include "Kivo/Panel/LauncherPosition.h"
#include "Platform/Qt/Linux/X11FocusFilter.h"
#include "Platform/Qt/Linux/X11WindowMove.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "Platform/Qt/QtGeometry.h"
#include "tests/KivoX11/PanelOnDisplay.h"
#include "tests/Support/TempFolder.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace kivo;

namespace {

// The clipboard history's header handle over the panel's surface, where the history has it.
constexpr const char* handleContent = R"(
import QtQuick
import "qrc:/qt/qml/Kivo/qml"

Item {
    id: root
    required property QtObject panel
    property QtObject drags: null

    Rectangle {
        anchors.fill: parent
        anchors.margins: root.panel.margin
        color: "#202428"

        LauncherWindowDragHandle {
            x: 16
            y: 16
            width: 34
            height: 34
            drags: root.drags
        }
    }
}
)";

// Where a press lands: on the surface's background, or on the history's handle.
struct Surface {
    const char* name;
    bool handle;
};
constexpr Surface surfaces[] = {{"the background", false}, {"the history's drag handle", true}};

std::pair<int, int> xy(QPoint point) { return {point.x(), point.y()}; }

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

class PanelMoveTest : public kivo::testing::PanelOnDisplay {
protected:
    void SetUp() override {
        PanelOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!manageWindows()) GTEST_SKIP() << "a window manager runs on this display";
        moveResize_ = atom("_NET_WM_MOVERESIZE");
        supported_ = atom("_NET_SUPPORTED");
        elsewhere_ = xcb_generate_id(other);
        xcb_create_window(other, XCB_COPY_FROM_PARENT, elsewhere_, root, 1500, 900, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(other, elsewhere_);
        sync();
    }

    void TearDown() override {
        if (other && supported_) xcb_delete_property(other, root, supported_);
        PanelOnDisplay::TearDown();
    }

    // Says, as openbox does, that it carries out move requests (Qt asks for a move only then) and
    // activations, which Qt then asks for rather than setting the focus itself once the window
    // shows, maybe after the test gave it to another window.
    void carryOutMoves() {
        const xcb_atom_t supported[] = {moveResize_, atom("_NET_ACTIVE_WINDOW")};
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, root, supported_, XCB_ATOM_ATOM, 32, 2, supported);
        sync();
    }

    // A panel with the content a press lands on, wired as the app wires it.
    struct Panel {
        std::unique_ptr<QuickPanelWindow> window;
        std::unique_ptr<LauncherPanel> launcher;
        std::unique_ptr<DragSource> drags;
        int focusLosses = 0;
    };
    std::unique_ptr<Panel> makePanel(const Surface& surface) {
        auto made = std::make_unique<Panel>();
        PanelContent content;
        content.watchFocus = &X11FocusFilter::watch;
        content.startWindowMove = &X11WindowMove::start;
        made->window = surface.handle ? std::make_unique<QuickPanelWindow>(
                                            std::move(content), QUrl::fromLocalFile(QString::fromStdString(
                                                                    folder_.write("Handle.qml", handleContent).string())))
                                      : std::make_unique<QuickPanelWindow>(std::move(content));
        made->launcher = std::make_unique<LauncherPanel>(panelServices(*made->window));
        made->launcher->resize(300, false);
        // Away from the screen's edges, which a place is kept inside of.
        made->launcher->setFrameOrigin(screens.flipped(QRectF(QPointF(500, 200), made->launcher->frame().size())).topLeft());
        Panel& panel = *made;
        made->launcher->onResignKey = [&panel] {
            ++panel.focusLosses;
            panel.launcher->dismiss();
        };
        made->drags = std::make_unique<DragSource>(DragSource::Services{
            .panel = *made->launcher,
            .panelWindow = *made->window,
            .icons = icons_,
            .startWindowMove = [&window = *made->window] { window.startUserMove(); },
            .closePreview = [](bool) { return false; },
            .performDrag = {},
        });
        made->window->view().rootObject()->setProperty("drags", QVariant::fromValue(static_cast<QObject*>(made->drags.get())));
        return made;
    }

    // Shows the panel and gives it the focus, as the window manager does.
    void show(Panel& panel) {
        panel.launcher->present();
        const auto shown = static_cast<xcb_window_t>(panel.window->view().winId());
        ASSERT_EQ(nextMapRequest(), shown);
        xcb_map_window(other, shown);
        focus(shown);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.window->view().isActive(); }, patience_));
    }
    void focus(xcb_window_t window) {
        xcb_set_input_focus(other, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }

    // A point on the surface where a press lands: the handle's middle, or a blank part of the
    // background.
    static QPoint pressPoint(const Panel& panel, const Surface& surface) {
        const int inset = static_cast<int>(panel.window->margin());
        const QPoint origin = panel.window->view().position();
        return surface.handle ? origin + QPoint(inset + 33, inset + 33) : origin + QPoint(inset + 200, inset + 150);
    }

    void pointerTo(QPoint point) {
        xcb_test_fake_input(other, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(point.x()),
                            static_cast<std::int16_t>(point.y()), 0);
        sync();
    }
    void button(bool down) {
        xcb_test_fake_input(other, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // Runs Qt until `done`, serving meanwhile as the window manager: a move request grabs the
    // pointer and the keyboard; the button's release lets go of both and then moves the window
    // by as far as the pointer went. Other requests are carried out as they ask.
    bool serveUntil(const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            servePending();
            return done();
        }, patience_);
    }
    // The same for a while, for what must not happen in it.
    void serveFor(int milliseconds) {
        const bool never = QTest::qWaitFor([&] {
            servePending();
            return false;
        }, milliseconds);
        (void)never;
    }

    bool moving() const { return moving_.has_value(); }
    int moveRequests() const { return moveRequests_; }

    const int patience_ = test::patienceMilliseconds;
    xcb_window_t elsewhere_ = XCB_WINDOW_NONE;

private:
    struct Move {
        xcb_window_t window;
        QPoint pointer;
        QPoint windowAt;
    };

    void servePending() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
            const Event owned(event, &std::free);
            serve(*event);
        }
    }

    void serve(const xcb_generic_event_t& event) {
        const auto type = event.response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            // 8 asks for a move by the pointer.
            if (message.type != moveResize_ || message.data.data32[2] != 8) return;
            ++moveRequests_;
            const std::uint32_t mask = XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
            auto* pointer = xcb_grab_pointer_reply(
                other, xcb_grab_pointer(other, 0, root, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                        XCB_NONE, XCB_CURRENT_TIME),
                nullptr);
            auto* keyboard = xcb_grab_keyboard_reply(
                other, xcb_grab_keyboard(other, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            const bool grabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS && keyboard &&
                                 keyboard->status == XCB_GRAB_STATUS_SUCCESS;
            std::free(pointer);
            std::free(keyboard);
            EXPECT_TRUE(grabbed) << "the window manager's part could not grab the pointer and the keyboard";
            auto* at = xcb_get_geometry_reply(other, xcb_get_geometry(other, message.window), nullptr);
            const QPoint windowAt = at ? QPoint(at->x, at->y) : QPoint();
            moving_ = Move{message.window,
                           QPoint(static_cast<int>(message.data.data32[0]), static_cast<int>(message.data.data32[1])),
                           windowAt};
            std::free(at);
        } else if (type == XCB_BUTTON_RELEASE && moving_) {
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
            const QPoint to = moving_->windowAt + QPoint(release.root_x, release.root_y) - moving_->pointer;
            xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
            xcb_ungrab_pointer(other, XCB_CURRENT_TIME);
            const std::uint32_t place[] = {static_cast<std::uint32_t>(to.x()), static_cast<std::uint32_t>(to.y())};
            xcb_configure_window(other, moving_->window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
            moving_.reset();
            sync();
        } else if (type == XCB_CONFIGURE_REQUEST) {
            const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
            const std::uint32_t place[] = {static_cast<std::uint32_t>(request.x), static_cast<std::uint32_t>(request.y)};
            xcb_configure_window(other, request.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        } else if (type == XCB_MAP_REQUEST) {
            // A showing after a hide during the move; the test shows its windows itself otherwise.
            const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
            xcb_map_window(other, request.window);
            xcb_set_input_focus(other, XCB_INPUT_FOCUS_POINTER_ROOT, request.window, XCB_CURRENT_TIME);
        }
    }

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            other, xcb_intern_atom(other, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    xcb_atom_t moveResize_ = XCB_ATOM_NONE;
    xcb_atom_t supported_ = XCB_ATOM_NONE;
    std::optional<Move> moving_;
    int moveRequests_ = 0;
    test::TempFolder folder_;
    MemoryIconProvider icons_;
};

} // namespace

TEST_F(PanelMoveTest, APressOnTheSurfaceLeavesThePanelShownAndFocused) {
    carryOutMoves();
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        const std::unique_ptr<Panel> panel = makePanel(surface);
        ASSERT_NO_FATAL_FAILURE(show(*panel));
        const QPoint before = panel->window->view().position();

        // Held longer than Qt waits before it reports a window manager's grab as a loss.
        pointerTo(pressPoint(*panel, surface));
        button(true);
        serveFor(400);
        button(false);
        ASSERT_TRUE(serveUntil([&] { return !moving(); }));
        serveFor(200);

        EXPECT_EQ(panel->focusLosses, 0) << "the press hid the panel";
        EXPECT_TRUE(panel->launcher->isPresented());
        EXPECT_TRUE(panel->window->view().isVisible());
        EXPECT_TRUE(serveUntil([&] { return panel->window->view().isActive(); })) << "the panel lost the keyboard";
        EXPECT_EQ(xy(panel->window->view().position()), xy(before)) << "a press is no drag";
    }
}

TEST_F(PanelMoveTest, ADragMovesThePanelWhichOpensThereNextOnThatDisplayAndAClickElsewhereStillHidesIt) {
    carryOutMoves();
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        defaults.remove(LauncherPosition::defaultsKey);
        const std::unique_ptr<Panel> panel = makePanel(surface);
        ASSERT_NO_FATAL_FAILURE(show(*panel));
        const QPoint before = panel->window->view().position();
        const int requestsBefore = moveRequests();

        const QPoint start = pressPoint(*panel, surface);
        pointerTo(start);
        button(true);
        for (int step = 1; step <= 5 && !moving(); ++step) {
            pointerTo(start + QPoint(4 * step, 3 * step));
            serveFor(30);
        }
        ASSERT_TRUE(serveUntil([&] { return moving(); })) << "the drag asked the window manager for no move";
        // The window manager holds the keyboard for the move, and Qt has told of that as a loss.
        ASSERT_TRUE(serveUntil([&] { return !panel->window->view().isActive(); }));
        // 300 px from the press, which stays under the pointer.
        pointerTo(start + QPoint(-180, 240));
        serveFor(50);
        button(false);
        const QPoint moved = before + QPoint(-180, 240);
        ASSERT_TRUE(serveUntil([&] { return panel->window->view().position() != before; }));
        const QPoint landed = panel->window->view().position();
        EXPECT_NEAR(landed.x(), moved.x(), 2);
        EXPECT_NEAR(landed.y(), moved.y(), 2);

        EXPECT_EQ(panel->focusLosses, 0) << "the drag hid the panel";
        EXPECT_TRUE(panel->launcher->isPresented());
        EXPECT_TRUE(serveUntil([&] { return panel->window->view().isActive(); })) << "the panel lost the keyboard";

        // Stored for this display: the next showing there opens where the panel was left.
        const auto display = screenWithMostArea(screens.screens(), toRect(panel->launcher->frame()));
        ASSERT_TRUE(display && display->id);
        const auto stored = defaults.dictionary(LauncherPosition::defaultsKey);
        ASSERT_TRUE(stored && stored->contains(*display->id)) << "the drag stored no place for the display";
        panel->launcher->dismiss();
        ASSERT_TRUE(serveUntil([&] { return !panel->window->view().isVisible(); }));
        panel->launcher->setFrameOrigin(LauncherPosition::origin(*display, panel->launcher->frame().size(), defaults));
        ASSERT_NO_FATAL_FAILURE(show(*panel));
        EXPECT_EQ(xy(panel->window->view().position()), xy(landed));

        // A click into another program's window is a real change of focus.
        focus(elsewhere_);
        EXPECT_TRUE(serveUntil([&] { return panel->focusLosses == 1 && !panel->window->view().isVisible(); }));
        EXPECT_EQ(moveRequests(), requestsBefore + 1);
    }
}

TEST_F(PanelMoveTest, TheFocusMovingOnWhileTheWindowManagerMovesThePanelHidesItOnceTheMoveEnds) {
    carryOutMoves();
    const std::unique_ptr<Panel> panel = makePanel(surfaces[0]);
    ASSERT_NO_FATAL_FAILURE(show(*panel));
    const QPoint start = pressPoint(*panel, surfaces[0]);
    pointerTo(start);
    button(true);
    for (int step = 1; step <= 5 && !moving(); ++step) {
        pointerTo(start + QPoint(0, 5 * step));
        serveFor(30);
    }
    ASSERT_TRUE(serveUntil([&] { return moving() && !panel->window->view().isActive(); }));
    EXPECT_EQ(panel->focusLosses, 0);

    // The window manager gives another window the focus before it lets go.
    focus(elsewhere_);
    button(false);
    EXPECT_TRUE(serveUntil([&] { return panel->focusLosses == 1 && !panel->window->view().isVisible(); }));
    EXPECT_FALSE(panel->launcher->isPresented());
}

// A window manager that moves no windows (or none at all): the panel follows the pointer itself.
TEST_F(PanelMoveTest, WhereNoWindowManagerMovesItADragMovesThePanelItself) {
    const std::unique_ptr<Panel> panel = makePanel(surfaces[0]);
    ASSERT_NO_FATAL_FAILURE(show(*panel));
    const QPoint before = panel->window->view().position();
    const QPoint start = pressPoint(*panel, surfaces[0]);
    pointerTo(start);
    button(true);
    for (int step = 1; step <= 10; ++step) {
        pointerTo(start + QPoint(-20 * step, 10 * step));
        serveFor(20);
    }
    const QPoint moved = before + QPoint(-200, 100);
    EXPECT_TRUE(serveUntil([&] { return (panel->window->view().position() - moved).manhattanLength() <= 2; }))
        << panel->window->view().position().x() << "," << panel->window->view().position().y();
    button(false);
    serveFor(100);
    const QPoint landed = panel->window->view().position();
    EXPECT_NEAR(landed.x(), moved.x(), 2);
    EXPECT_NEAR(landed.y(), moved.y(), 2);

    EXPECT_EQ(moveRequests(), 0);
    EXPECT_EQ(panel->focusLosses, 0);
    EXPECT_TRUE(panel->window->view().isActive());
    const auto display = screenWithMostArea(screens.screens(), toRect(panel->launcher->frame()));
    ASSERT_TRUE(display && display->id);
    EXPECT_EQ(xy(screens.flipped(QRectF(LauncherPosition::origin(*display, panel->launcher->frame().size(), defaults),
                                        panel->launcher->frame().size()))
                     .toRect()
                     .topLeft()),
              xy(landed))
        << "the place was not stored for the display";
}
