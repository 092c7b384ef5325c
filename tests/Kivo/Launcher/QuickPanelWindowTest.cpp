#include "Kivo/Launcher/QuickPanelWindow.h"
#include "tests/Support/Patience.h"

#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace kivo;

TEST(QuickPanelWindow, IsAFramelessTransparentToolWindowOnTopOfOthers) {
    QuickPanelWindow window;
    QQuickView& view = window.view();
    EXPECT_TRUE(view.flags().testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool));
    EXPECT_EQ(view.color(), QColor(Qt::transparent));
    EXPECT_EQ(view.requestedFormat().alphaBufferSize(), 8);

    window.setIgnoresMouseEvents(true);
    EXPECT_TRUE(view.flags().testFlag(Qt::WindowTransparentForInput));
    window.setIgnoresMouseEvents(false);
    EXPECT_FALSE(view.flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(view.flags().testFlag(Qt::Tool));
}

TEST(QuickPanelWindow, ItsContentDrawsTheSurfaceInsideTheMarginAndFollowsTheAppearance) {
    QuickPanelWindow window;
    ASSERT_TRUE(window.hasPresentationLayer()) << "the QML content loads";
    // As the view sizes its root once the window is on screen.
    QQuickItem* root = window.view().rootObject();
    root->setSize(QSizeF(880, 300));
    auto* content = root->findChild<QQuickItem*>(QStringLiteral("content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->width(), 760);
    EXPECT_EQ(content->height(), 180);

    window.setAppearance({0.25, -6});
    EXPECT_EQ(content->opacity(), 0.25);
    EXPECT_EQ(content->mapToScene(QPointF(0, 0)), QPointF(60, 66)) << "a negative offset lies below";
}

// The launch starts compiling the content before it makes the window, which then takes the engine.
TEST(QuickPanelWindow, AWindowOnAStartedEngineMakesItsContentThere) {
    PanelEngine started = QuickPanelWindow::startEngine();
    ASSERT_TRUE(started.engine && started.loading);
    QQmlEngine* engine = started.engine.get();
    QuickPanelWindow window(PanelContent{}, std::move(started));
    ASSERT_TRUE(window.hasPresentationLayer()) << "the content was made, compiled or not";
    EXPECT_EQ(window.view().engine(), engine);
    EXPECT_NE(window.view().rootObject()->findChild<QQuickItem*>(QStringLiteral("content")), nullptr);
}

// Before its event loop runs, the launch alone lets the loader thread import the content's modules.
TEST(QuickPanelWindow, AStartedEngineCompilesWhileTheLaunchAnswersItsLoader) {
    PanelEngine started = QuickPanelWindow::startEngine();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
    while (started.loading->isLoading() && std::chrono::steady_clock::now() < deadline) {
        started.answerLoader();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started.loading->isReady()) << started.loading->errorString().toStdString();
}

TEST(QuickPanelWindow, FramesAreYUpDesktopCoordinates) {
    QuickPanelWindow window;
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    window.setFrame(QRectF(10, 20, 880, 300), false);
    EXPECT_EQ(window.view().geometry(), QRect(10, primary.y() + primary.height() - 320, 880, 300));
    EXPECT_EQ(window.frame(), QRectF(10, 20, 880, 300));
}

TEST(QuickPanelWindow, ContentThatFailsToLoadLeavesNoLayerToFade) {
    QuickPanelWindow window(QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/Missing.qml")));
    EXPECT_FALSE(window.hasPresentationLayer());
}

TEST(QuickPanelWindow, WithoutACompositorTheWindowIsCutToTheSurfaceAndDrawnOpaque) {
    bool compositing = false;
    PanelContent content;
    content.compositing = [&compositing] { return compositing; };
    QuickPanelWindow window(std::move(content));
    ASSERT_TRUE(window.hasPresentationLayer());
    window.setFrame(QRectF(10, 20, 880, 300), false);
    window.makeKeyAndOrderFront();
    const double margin = window.margin();
    EXPECT_FALSE(window.composited());
    EXPECT_EQ(window.view().mask(),
              PanelSurface().outline(QRectF(margin, margin, 880 - 2 * margin, 300 - 2 * margin)));
    auto* material = window.view().rootObject()->findChild<QQuickItem*>(QStringLiteral("material"));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->property("color").value<QColor>().alphaF(), 1.0) << "an opaque surface";

    // The cut follows the panel as its height changes, once the window system has resized it.
    window.setFrame(QRectF(10, 20, 880, 420), false);
    const int inset = static_cast<int>(margin);
    const QRect taller(inset, inset, 880 - 2 * inset, 420 - 2 * inset);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.view().mask().boundingRect() == taller; }, 2000));

    // A compositor started meanwhile: the next showing is uncut, on the same opaque surface.
    compositing = true;
    window.orderOut();
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.composited());
    EXPECT_TRUE(window.view().mask().isEmpty());
    EXPECT_EQ(material->property("color").value<QColor>().alphaF(), 1.0);
}

TEST(QuickPanelWindow, TheCaretRestsWhenLeftAloneAndBlinksAgainAtAKey) {
    QStyleHints& hints = *QGuiApplication::styleHints();
    hints.setCursorFlashTime(1000);
    QuickPanelWindow window;
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.caretBlink().timer().isActive());
    EXPECT_EQ(window.caretBlink().timer().intervalAsDuration(), CaretBlink::restAfter);
    EXPECT_EQ(hints.cursorFlashTime(), 1000);

    const_cast<CaretBlink&>(window.caretBlink()).rest();  // as when the time is up
    EXPECT_EQ(hints.cursorFlashTime(), 0) << "a steady caret: nothing redraws";

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&window.view(), &key);
    EXPECT_EQ(hints.cursorFlashTime(), 1000);
    EXPECT_TRUE(window.caretBlink().timer().isActive());

    const_cast<CaretBlink&>(window.caretBlink()).rest();
    window.orderOut();
    EXPECT_EQ(hints.cursorFlashTime(), 1000) << "other text fields blink as the desktop says";
    EXPECT_FALSE(window.caretBlink().timer().isActive());
}

// The focus moves of the file results, on a real text field: the window itself takes the focus,
// keys then miss the field, and the field takes it back where the panel says.
TEST(QuickPanelWindow, TheWindowTakesTheFocusFromItsTextFieldAndGivesItBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile source(folder.filePath(QStringLiteral("Field.qml")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("import QtQuick\n"
                 "Item { property QtObject panel\n"
                 "  TextInput { objectName: \"field\"; focus: true; text: \"hello world\"; width: 200; height: 30 } }\n");
    source.close();
    QuickPanelWindow window(QUrl::fromLocalFile(source.fileName()));
    ASSERT_TRUE(window.hasPresentationLayer());
    window.makeKeyAndOrderFront();
    auto* field = window.view().rootObject()->findChild<QQuickItem*>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "select", Q_ARG(int, 2), Q_ARG(int, 5));

    EXPECT_EQ(window.focusedField(),
              (PanelWindow::FieldFocus{.length = 11, .selection = {2, 3}, .markedText = false}));
    EXPECT_FALSE(window.windowItselfHasFocus());

    ASSERT_TRUE(window.focusWindowItself());
    EXPECT_TRUE(window.windowItselfHasFocus());
    EXPECT_FALSE(window.focusedField());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&window.view(), &key);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("hello world")) << "the field had no focus";

    ASSERT_TRUE(window.focusField());
    EXPECT_TRUE(field->hasActiveFocus());
    window.selectInFocusedField({1, 2});
    EXPECT_EQ(window.focusedField()->selection, (FieldSelection{1, 2}));
    EXPECT_FALSE(window.focusField()) << "the field is given back once";
}

// A showing from hidden is told once the window system has put the window on screen, which comes
// later than the call; bringing a shown window to the front again is no new showing.
TEST(QuickPanelWindow, TellsWhenAShowingFromHiddenIsOnScreen) {
    QuickPanelWindow window;
    int shown = 0;
    window.observeShown([&](std::optional<kivo::Clock::TimePoint> at) {
        EXPECT_EQ(at, std::nullopt) << "offscreen, only Qt tells, and not when";
        ++shown;
    });

    window.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.view().isExposed(); }, kivo::test::patienceMilliseconds));
    EXPECT_EQ(shown, 1);
    window.makeKeyAndOrderFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);

    window.orderOut();
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 2; }, kivo::test::patienceMilliseconds));
}

// A panel brought back while it fades out is a new showing: the loss of the focus the fading one
// had, which Qt tells a moment after the window system, leaves it shown, also when the window
// manager gives it no focus; a loss of the focus this showing had hides it.
TEST(QuickPanelWindow, AFocusLossOfTheFadingShowingToldAfterItCameBackDoesNotCount) {
    enum class Loss { toldBeforeTheComeback, toldAfterTheComeback, none };
    const std::pair<Loss, const char*> cases[] = {
        {Loss::toldBeforeTheComeback, "the window system told of the loss before the comeback"},
        {Loss::toldAfterTheComeback, "the loss was on its way when the panel came back"},
        {Loss::none, "the panel kept the focus through the fade"},
    };
    for (const auto& [loss, name] : cases) {
        SCOPED_TRACE(name);
        std::function<void(kivo::WindowFocusEvent)> tell;
        bool held = false;
        kivo::PanelContent content;
        content.watchFocus = [&](WId, std::function<void(kivo::WindowFocusEvent)> changed) {
            tell = std::move(changed);
            return std::make_shared<int>(0);
        };
        content.holdsFocus = [&](WId) { return held; };
        QuickPanelWindow window(std::move(content));
        int losses = 0;
        window.observeKey([&] { ++losses; });
        const auto qtTellsLoss = [&] {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(&window.view(), &out);
        };
        const auto gain = [&] {
            held = true;
            tell(kivo::WindowFocusEvent::gained);
        };
        const auto lose = [&] {
            held = false;
            tell(kivo::WindowFocusEvent::lost);
        };

        window.makeKeyAndOrderFront();
        ASSERT_TRUE(tell);
        gain();
        // Fading out, still on screen.
        window.setIgnoresMouseEvents(true);
        if (loss == Loss::toldBeforeTheComeback) lose();
        if (loss == Loss::toldAfterTheComeback) held = false;
        ASSERT_TRUE(window.isVisible());
        window.setIgnoresMouseEvents(false);
        window.makeKeyAndOrderFront();
        if (loss == Loss::toldAfterTheComeback) tell(kivo::WindowFocusEvent::lost);
        if (loss != Loss::none) {
            qtTellsLoss();
            EXPECT_EQ(losses, 0) << "the fading showing's loss hid the panel that came back";
            // Given later, or the user clicks the panel.
            gain();
        }
        // The user clicks into another window.
        lose();
        qtTellsLoss();
        EXPECT_EQ(losses, 1) << "losing the focus this showing had did not hide it";
    }
}

// Where the window system tells when a showing reached the screen, the frames that count are those
// drawn once the panel has faded in, and the showing is told as the watch says.
TEST(QuickPanelWindow, AShowingIsOnScreenOnceAFrameOfThePanelFadedInIsThere) {
    struct Watch final : kivo::WindowShowingWatch {
        explicit Watch(std::function<void()> presented) : presented_(std::move(presented)) {}
        void showing() override {}
        void framePresented() override { presented_(); }
        std::function<void()> presented_;
    };
    std::vector<double> opacities;
    std::function<void(kivo::Clock::TimePoint)> tell;
    kivo::PanelContent content;
    QuickPanelWindow* made = nullptr;
    content.watchShowing = [&](WId, std::function<void(kivo::Clock::TimePoint)> shown) {
        tell = std::move(shown);
        return std::make_unique<Watch>([&] { opacities.push_back(made->contentOpacity()); });
    };
    QuickPanelWindow window(std::move(content));
    made = &window;
    std::vector<std::optional<kivo::Clock::TimePoint>> told;
    window.observeShown([&](std::optional<kivo::Clock::TimePoint> at) { told.push_back(at); });

    window.makeKeyAndOrderFront();
    window.animateAppearance({.from = {0, 0}, .to = {1, 0}, .duration = Seconds(0.14)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opacities.empty(); }, kivo::test::patienceMilliseconds))
        << "no frame of the faded-in panel was marked";
    for (const double opacity : opacities) EXPECT_EQ(opacity, 1.0) << "a frame still fading in counted";
    EXPECT_TRUE(told.empty()) << "told before the window system said";

    const auto at = std::chrono::steady_clock::now();
    tell(at);
    tell(at + std::chrono::seconds(1));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), at);
}
