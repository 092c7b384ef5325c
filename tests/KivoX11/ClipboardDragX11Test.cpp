// A history entry dragged out of Kivo into another program on a real X server: the pointer is
// pressed in one of our windows, the drag starts, and the pointer carries it to the other
// program's window, which receives the entry's text on release.
#include "tests/Kivo/Clipboard/ClipboardModelHarness.h"
#include "tests/KivoX11/ClipboardPeer.h"

#include <QDrag>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace kivo;

namespace {

// The pointer, driven through XTest on a connection of its own, so it can move while the
// drag's own event loop runs.
class Pointer {
public:
    Pointer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Pointer() { xcb_disconnect(connection_); }
    bool isOpen() const { return !xcb_connection_has_error(connection_); }
    void moveTo(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
    void press() { fake(XCB_BUTTON_PRESS, 1, 0, 0); }
    void release() { fake(XCB_BUTTON_RELEASE, 1, 0, 0); }

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        xcb_flush(connection_);
    }
    xcb_connection_t* connection_;
};

TEST(ClipboardDragX11, ATextEntryDraggedIntoAnotherProgramArrivesAsText) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    Pointer pointer;
    ASSERT_TRUE(pointer.isOpen());

    test::ClipboardPeer peer({"drop", "600", "300", "300", "200"});
    ASSERT_TRUE(peer.line("ready")) << peer.output().toStdString();

    test::ModelHarness h;
    h.startOpen({{"dragged across programs"}});
    const Uuid id = h.ids["dragged across programs"];

    // The row the drag starts from, with the button held in it.
    QRasterWindow source;
    source.setGeometry(100, 100, 200, 200);
    source.show();
    ASSERT_TRUE(test::waitUntil([&] { return source.isExposed(); }));
    pointer.moveTo(200, 200);
    pointer.press();
    ASSERT_TRUE(test::waitUntil([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }))
        << "the press never reached the row's window";

    // The drag runs its own event loop inside startDrag: a timer that finds the drag there knows
    // it has begun, and the drag reports when the other program accepts the text under it.
    std::atomic<bool> dragging = false;
    std::atomic<bool> accepted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* drag = h.model->findChild<QDrag*>();
        if (!drag) return;
        watch.stop();
        QObject::connect(drag, &QDrag::actionChanged,
                         [&](Qt::DropAction action) { accepted = action == Qt::CopyAction; });
        dragging = true;
    });
    watch.start(10);

    // The hand moves once the drag holds the pointer, and lets go once the text is accepted.
    std::thread hand([&] {
        const auto waitFor = [](const std::atomic<bool>& flag) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
            while (!flag && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        waitFor(dragging);
        for (int step = 1; step <= 10; ++step) pointer.moveTo(200 + step * 55, 200 + step * 20);
        pointer.moveTo(750, 400);
        waitFor(accepted);
        pointer.release();
    });
    // Runs the drag until the button is released over the other program.
    h.model->transfer().startDrag(QString::fromStdString(id.string()));
    hand.join();
    EXPECT_TRUE(dragging) << "the drag never started";
    EXPECT_TRUE(accepted) << "the other program never accepted the text";
    EXPECT_TRUE(peer.line("dropped\tdragged across programs")) << peer.output().toStdString();
}

} // namespace
