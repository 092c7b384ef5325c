/*
 * Checks TestHostGuard in three ways: requested() accepts only one exact string, swallows()
 * decides which events count as user input, and a live guard object keeps such input away from a
 * receiver. A Receiver counts the input events that reach it, and a parameterised suite runs
 * swallows() over mouse, key, wheel and other events. The last test shows the guard's effect ends
 * when the object is destroyed.
 */
#include "Kivo/Shell/TestHostGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace kivo;

namespace {

// Counts the input that reaches it.
class Receiver final : public QObject {
public:
    // Counts only events that swallows() classifies as input, so timers or other traffic reaching
    // the receiver do not disturb the count.
    int received = 0;

protected:
    bool event(QEvent* event) override {
        if (TestHostGuard::swallows(*event)) ++received;
        // Passes the event on so normal QObject handling still happens.
        return QObject::event(event);
    }
};

// button is the one that caused the event and buttons the ones held, so a move with the left
// button held counts as a drag.
std::shared_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
    return std::make_shared<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), button, buttons, Qt::NoModifier);
}

struct EventCase {
    const char* name;
    // Held behind shared_ptr so the parameter framework can copy each case while all copies share
    // one event.
    std::shared_ptr<QEvent> event;
    bool swallowed;
};

class TestHostGuardEventTest : public ::testing::TestWithParam<EventCase> {};

// Builds any QEvent subtype and hands it back as shared_ptr<QEvent> to fit EventCase.
template <typename Event, typename... Args>
std::shared_ptr<QEvent> make(Args&&... args) {
    return std::make_shared<Event>(std::forward<Args>(args)...);
}

} // namespace

TEST(TestHostGuard, OnlyTheExactValueOneAsksForIt) {
    EXPECT_TRUE(TestHostGuard::requested("1"));
    // Whitespace, a leading zero and other truthy words are all rejected, and so is an absent
    // value.
    for (const char* value : {"0", "", "true", "yes", " 1", "1 ", "01"}) EXPECT_FALSE(TestHostGuard::requested(value)) << value;
    EXPECT_FALSE(TestHostGuard::requested(std::nullopt));
}

TEST_P(TestHostGuardEventTest, Swallows) { EXPECT_EQ(TestHostGuard::swallows(*GetParam().event), GetParam().swallowed); }

// Presses, releases, double clicks, drags, key presses including modifier-only ones, shortcut
// overrides and wheel events count as input; plain moves, timers, update requests and focus
// changes do not. The name field becomes each test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestHostGuardEventTest,
    ::testing::Values(
        EventCase{"LeftDown", mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton), true},
        EventCase{"RightUp", mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton), true},
        EventCase{"OtherDoubleClick",
                  mouse(QEvent::MouseButtonDblClick, Qt::MiddleButton, Qt::MiddleButton), true},
        EventCase{"Dragged", mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton), true},
        EventCase{"PlainMove", mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton), false},
        EventCase{"KeyDown", make<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier), true},
        EventCase{"KeyUp", make<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier), true},
        EventCase{"ModifierChange", make<QKeyEvent>(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier), true},
        EventCase{"ShortcutOverride", make<QKeyEvent>(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier), true},
        EventCase{"Scroll",
                  make<QWheelEvent>(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                    Qt::NoScrollPhase, false),
                  true},
        EventCase{"Timer", make<QEvent>(QEvent::Timer), false},
        EventCase{"Paint", make<QEvent>(QEvent::UpdateRequest), false},
        EventCase{"FocusIn", make<QEvent>(QEvent::FocusIn), false}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(TestHostGuard, KeepsInputFromEveryObjectWhileItExists) {
    Receiver receiver;
    // Heap-allocated so reset() can end the guard partway through the test.
    auto guard = std::make_unique<TestHostGuard>();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    const auto press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(&receiver, &key);
    QCoreApplication::sendEvent(&receiver, press.get());
    EXPECT_EQ(receiver.received, 0);

    // The shortcut map treats an accepted override as a key the focus object wants, so no
    // shortcut fires from it.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
    // Ignored first so that acceptance can only come from the guard, since a new QEvent starts out
    // accepted.
    shortcut.ignore();
    QCoreApplication::sendEvent(&receiver, &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());

    // With the guard gone the same key reaches the receiver, raising the count to one.
    guard.reset();
    QCoreApplication::sendEvent(&receiver, &key);
    EXPECT_EQ(receiver.received, 1);
}
