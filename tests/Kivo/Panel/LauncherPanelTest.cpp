#include "Kivo/Panel/LauncherPanel.h"
#include "Kivo/Panel/LauncherPosition.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "tests/Kivo/Panel/RecordingPanelWindow.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace kivo;
using kivo::testing::RecordingPanelWindow;

namespace {

const std::string laptopId = "SERIAL-A";
// A dock of 25 points along the bottom, so that the visible frame is not the frame.
Screen laptop() { return {laptopId, Rect{0, 0, 1440, 900}, Rect{0, 25, 1440, 850}}; }
constexpr double visibleBottom = 25;

// Frames are y-up: the top edge is the larger y.
double topEdge(const QRectF& frame) { return frame.y() + frame.height(); }

const PanelAppearance shown{1, 0};
const PanelAppearance hiddenBelow{0, -6};
const PanelAppearance hiddenInPlace{0, 0};

class LauncherPanelTest : public ::testing::Test {
protected:
    LauncherPanelTest() { makePanel(); }

    void makePanel() {
        panel = std::make_unique<LauncherPanel>(
            LauncherPanel::Services{window, scheduler, clock, accessibility, screens, defaults});
        panel->onPresent = [this] { ++presents; };
        panel->onDismiss = [this] { ++dismisses; };
    }
    void advance(double seconds) { scheduler.advance(Seconds(seconds)); }
    void showSettled() {
        panel->present();
        advance(1);
    }
    // Puts the window's top edge `height` points above the bottom of the visible frame.
    void placeTop(double height) {
        const QRectF frame = panel->frame();
        panel->setFrameOrigin(QPointF(280, visibleBottom + height - frame.height()));
    }
    bool positionStored() const { return defaults.get(LauncherPosition::defaultsKey).has_value(); }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryAccessibilitySettings accessibility;
    MemoryScreens screens{{laptop()}};
    MemoryUserDefaults defaults;
    RecordingPanelWindow window;
    std::unique_ptr<LauncherPanel> panel;
    int presents = 0;
    int dismisses = 0;
};

} // namespace

TEST_F(LauncherPanelTest, StartsHidden880By566AndInert) {
    EXPECT_EQ(window.currentFrame.size(), QSizeF(880, 566));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isPresented());
    EXPECT_TRUE(window.observesMoves());

    LauncherPanel inert({window, scheduler, clock, accessibility, screens, defaults});
    EXPECT_TRUE(inert.keys().routesLauncherEvents);
    EXPECT_TRUE(inert.allowsBackgroundDragging);
    EXPECT_FALSE(inert.isRequestingFileAccess);
    EXPECT_FALSE(inert.keys().onCopySelectedFile());
    EXPECT_FALSE(inert.keys().onCopySelectedClipboard());
    EXPECT_FALSE(inert.keys().onClipboardKey(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier)));
    EXPECT_FALSE(inert.keys().onCopySelectedFilePath());
    EXPECT_FALSE(inert.keys().onEmptyFieldBackspace());
    EXPECT_FALSE(inert.keys().onFileReturn());
    EXPECT_FALSE(inert.keys().onShowFileInFinder());
    // The slots without a result only have to be callable.
    inert.onResignKey();
    inert.onPreviewClosed();
    inert.keys().onPreviewMove(-1);
    inert.keys().onPreviewRun(true);
    inert.onPresent();
    inert.onDismiss();
    inert.onFilePreview();
    inert.onFileDrop();
    EXPECT_EQ(inert.searchSelection, LauncherPanel::TextRange{});
    EXPECT_FALSE(inert.hasPendingPasteDismissal());
}

TEST_F(LauncherPanelTest, PresentingAHiddenPanelShowsTheStartStateFirstThenFadesInFromBelow) {
    window.ignoresMouse = true;
    panel->present();

    EXPECT_EQ(window.appearancesSet, std::vector<PanelAppearance>{hiddenBelow});
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.keyCount, 1);
    EXPECT_FALSE(window.ignoresMouse);
    EXPECT_TRUE(panel->isPresented());
    EXPECT_EQ(presents, 1);
    ASSERT_EQ(window.animations.size(), 1u);
    EXPECT_EQ(window.animations[0],
              (VisibilityAnimation{hiddenBelow, shown, Seconds(0.14), VisibilityAnimation::Curve::easeOut, clock.now()}));

    advance(0.07);
    const PanelAppearance halfway = panel->fade().onScreen();
    EXPECT_GT(halfway.opacity, 0.5) << "an ease-out covers more than half the way in half the time";
    EXPECT_LT(halfway.opacity, 1);
    EXPECT_GT(halfway.offset, -3);
    EXPECT_LT(halfway.offset, 0);

    advance(0.07);
    EXPECT_EQ(panel->fade().onScreen(), shown);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LauncherPanelTest, PresentingAPresentedPanelMakesItKeyAgainFromTheValuesOnScreen) {
    panel->present();
    advance(0.05);
    const PanelAppearance onScreen = panel->fade().onScreen();
    ASSERT_GT(onScreen.opacity, 0);
    ASSERT_LT(onScreen.opacity, 1);

    panel->present();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(window.keyCount, 2);
    EXPECT_EQ(window.appearancesSet.size(), 1u) << "a visible window keeps what it shows";
    ASSERT_EQ(window.animations.size(), 2u);
    EXPECT_EQ(window.animations[1].from, onScreen);
    EXPECT_EQ(window.animations[1].to, shown);
}

TEST_F(LauncherPanelTest, DismissingFadesOutAndOrdersTheWindowOutWhenTheFadeEnds) {
    showSettled();
    int completions = 0;
    panel->dismiss([&] { ++completions; });

    EXPECT_FALSE(panel->isPresented());
    EXPECT_EQ(dismisses, 1);
    EXPECT_TRUE(window.ignoresMouse) << "clicks pass through the fading window";
    ASSERT_EQ(window.animations.size(), 2u);
    EXPECT_EQ(window.animations[1],
              (VisibilityAnimation{shown, hiddenBelow, Seconds(0.1), VisibilityAnimation::Curve::easeIn, clock.now()}));

    advance(0.099);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(completions, 0);
    advance(0.001);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.orderOutCount, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LauncherPanelTest, PresentingFiftyMillisecondsAfterADismissalKeepsTheWindowAndDropsTheCompletion) {
    showSettled();
    int completions = 0;
    panel->dismiss([&] { ++completions; });
    advance(0.05);
    const PanelAppearance onScreen = panel->fade().onScreen();

    panel->present();
    EXPECT_EQ(presents, 2);
    EXPECT_TRUE(panel->isPresented());
    EXPECT_FALSE(window.ignoresMouse);
    EXPECT_EQ(window.animations.back().from, onScreen) << "the show continues from where the fade stood";
    EXPECT_EQ(window.appearancesSet.size(), 1u);

    advance(1);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.orderOutCount, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(LauncherPanelTest, AFocusLossToldBeforeTheNextShowingLeavesItAndOneOfThatShowingHidesIt) {
    int resigns = 0;
    panel->onResignKey = [&] { ++resigns; };
    showSettled();
    panel->dismiss();
    advance(1);
    window.hasKey = false;

    // The hide's loss arrives late, and the panel is shown again before the loss is looked at;
    // the window has not yet been given the focus back.
    panel->resignKeyWindow();
    panel->present();
    advance(0);
    EXPECT_EQ(resigns, 0) << "the last showing's loss hid this one";
    EXPECT_TRUE(panel->isPresented());

    panel->resignKeyWindow();
    advance(0);
    EXPECT_EQ(resigns, 1);
}

TEST_F(LauncherPanelTest, APasteDismissalAnswersFalseWhenThePanelIsPresentedBeforeTheFadeEnds) {
    showSettled();
    std::vector<bool> answers;
    panel->dismissForPaste([&](bool dismissed) { answers.push_back(dismissed); });
    EXPECT_TRUE(panel->hasPendingPasteDismissal());
    advance(0.05);
    EXPECT_TRUE(answers.empty());

    panel->present();
    EXPECT_EQ(answers, std::vector<bool>{false});
    advance(1);
    panel->dismiss();
    advance(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(LauncherPanelTest, APasteDismissalAnswersTrueOnceTheWindowIsOrderedOut) {
    showSettled();
    std::vector<bool> answers;
    panel->dismissForPaste([&](bool dismissed) {
        EXPECT_FALSE(window.visible) << "the paste must not land in the panel";
        answers.push_back(dismissed);
    });
    advance(0.099);
    EXPECT_TRUE(answers.empty());
    advance(0.001);
    EXPECT_EQ(answers, std::vector<bool>{true});

    showSettled();
    panel->dismiss();
    advance(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(LauncherPanelTest, AHiddenPanelIgnoresADismissalButAPasteDismissalAnswersFalseAtOnce) {
    int completions = 0;
    panel->dismiss([&] { ++completions; });
    std::vector<bool> answers;
    panel->dismissForPaste([&](bool dismissed) { answers.push_back(dismissed); });
    advance(1);

    EXPECT_EQ(completions, 0);
    EXPECT_EQ(dismisses, 0);
    EXPECT_TRUE(window.animations.empty());
    EXPECT_EQ(answers, std::vector<bool>{false});

    // A panel fading out is no longer presented either.
    showSettled();
    panel->dismiss();
    panel->dismissForPaste([&](bool dismissed) { answers.push_back(dismissed); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(LauncherPanelTest, ReducedMotionShortensBothDirectionsTo60MillisecondsWithoutGlide) {
    accessibility.setReduceMotion(true);
    panel->present();
    EXPECT_EQ(window.appearancesSet, std::vector<PanelAppearance>{hiddenInPlace});
    EXPECT_EQ(window.animations.back().from, hiddenInPlace);
    EXPECT_EQ(window.animations.back().duration, Seconds(0.06));
    advance(1);

    int completions = 0;
    panel->dismiss([&] { ++completions; });
    EXPECT_EQ(window.animations.back().to, hiddenInPlace);
    EXPECT_EQ(window.animations.back().duration, Seconds(0.06));
    advance(0.06);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(completions, 1);
}

TEST_F(LauncherPanelTest, WithoutAPresentationLayerAHideOrdersOutAtOnceAndAnswers) {
    window.hasLayer = false;
    panel->present();
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.appearancesSet.empty());
    EXPECT_TRUE(window.animations.empty());
    EXPECT_EQ(presents, 1);

    std::vector<bool> answers;
    panel->dismissForPaste([&](bool dismissed) { answers.push_back(dismissed); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(window.visible);

    panel->present();
    int completions = 0;
    panel->dismiss([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(window.orderOutCount, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LauncherPanelTest, DestroyingThePanelDuringAFadeCancelsItsEnd) {
    showSettled();
    int completions = 0;
    panel->dismiss([&] { ++completions; });
    panel.reset();
    advance(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(window.orderOutCount, 0);
    EXPECT_FALSE(window.observesMoves());
}

// Resizing -------------------------------------------------------------------------------------

namespace {

struct ResizeCase {
    const char* name;
    bool presented;
    bool onAScreen;
    double topAboveVisibleBottom;
    double contentHeight;
    double expectedHeight;
    bool expectedAnimated;
};

class LauncherPanelResizeTest : public LauncherPanelTest, public ::testing::WithParamInterface<ResizeCase> {};

} // namespace

TEST_P(LauncherPanelResizeTest, SetsTheHeightBelowAFixedTopEdge) {
    const ResizeCase& row = GetParam();
    placeTop(row.topAboveVisibleBottom);
    if (!row.onAScreen) screens.setScreens({});
    if (row.presented) showSettled();
    const QRectF before = panel->frame();
    window.frameChanges.clear();

    panel->resize(row.contentHeight, true);

    ASSERT_EQ(window.frameChanges.size(), 1u);
    const auto& change = window.frameChanges[0];
    EXPECT_EQ(change.frame.height(), row.expectedHeight);
    EXPECT_EQ(topEdge(change.frame), topEdge(before)) << "the top edge stays";
    EXPECT_EQ(change.frame.left(), before.left());
    EXPECT_EQ(change.frame.width(), 880);
    EXPECT_EQ(change.animated, row.expectedAnimated);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherPanelResizeTest,
    ::testing::Values(
        // 300 + (60 - 8) = 352 instead of 400 + 120.
        ResizeCase{"ShownPanelIsCappedAboveTheVisibleFrameBottom", true, true, 300, 400, 352, true},
        ResizeCase{"CapNeverFallsBelowItsFloor", true, true, 100, 400, 233.5, true},
        ResizeCase{"HeightWithinTheCapIsKept", true, true, 700, 400, 520, true},
        ResizeCase{"HiddenPanelIsNeitherCappedNorAnimated", false, true, 300, 400, 520, false},
        ResizeCase{"WindowOnNoDisplayIsNotCapped", true, false, 300, 400, 520, true}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

namespace {

struct ToleranceCase {
    const char* name;
    double change;
    bool resizes;
};

class LauncherPanelToleranceTest : public LauncherPanelTest, public ::testing::WithParamInterface<ToleranceCase> {};

} // namespace

TEST_P(LauncherPanelToleranceTest, SkipsChangesOfHalfAPointOrLess) {
    placeTop(700);
    showSettled();
    panel->resize(300, false);
    window.frameChanges.clear();

    panel->resize(300 + GetParam().change, true);
    EXPECT_EQ(window.frameChanges.size(), GetParam().resizes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherPanelToleranceTest,
                         ::testing::Values(ToleranceCase{"FourTenthsUp", 0.4, false},
                                           ToleranceCase{"HalfDown", -0.5, false},
                                           ToleranceCase{"SixTenthsUp", 0.6, true},
                                           ToleranceCase{"SixTenthsDown", -0.6, true}),
                         [](const ::testing::TestParamInfo<ToleranceCase>& info) { return info.param.name; });

TEST_F(LauncherPanelTest, AResizeDuringTheFadeOutWaitsForTheNextPresent) {
    placeTop(700);
    showSettled();
    const double top = topEdge(panel->frame());
    panel->dismiss();
    advance(0.05);
    window.frameChanges.clear();

    panel->resize(200, true);
    EXPECT_TRUE(window.frameChanges.empty()) << "the fading panel keeps its height";

    panel->present();
    ASSERT_EQ(window.frameChanges.size(), 1u);
    EXPECT_EQ(window.frameChanges[0], (RecordingPanelWindow::FrameChange{QRectF(280, top - 320, 880, 320), false}));
}

TEST_F(LauncherPanelTest, AResizeDuringTheFadeOutIsKeptOnlyUntilTheNextRequest) {
    placeTop(700);
    showSettled();
    panel->dismiss();
    panel->resize(200, false);
    advance(1);
    ASSERT_FALSE(window.visible);

    panel->resize(300, false);
    panel->present();
    EXPECT_EQ(panel->frame().height(), 420);
}

// User moves -----------------------------------------------------------------------------------

TEST_F(LauncherPanelTest, ADragStoresThePositionWhileTheButtonIsDown) {
    showSettled();
    window.beginUserDrag();
    EXPECT_TRUE(panel->trackingUserDrag());
    window.moveTo(QPointF(100, 300));

    const auto stored = defaults.dictionary(LauncherPosition::defaultsKey);
    ASSERT_TRUE(stored);
    const auto& record = *stored->at(laptopId).as<DefaultsValue::Dictionary>();
    EXPECT_DOUBLE_EQ(*record.at("x").as<double>(), (100 + 440) / 1440.0);
    EXPECT_DOUBLE_EQ(*record.at("top").as<double>(), (300 + 566 - 60 - visibleBottom) / 850.0);

    window.moveTo(QPointF(120, 300));
    EXPECT_DOUBLE_EQ(
        *defaults.dictionary(LauncherPosition::defaultsKey)->at(laptopId).as<DefaultsValue::Dictionary>()
             ->at("x")
             .as<double>(),
        (120 + 440) / 1440.0);
}

TEST_F(LauncherPanelTest, AMoveAfterTheButtonWasReleasedStoresNothingAndEndsTheDrag) {
    showSettled();
    window.beginUserDrag();
    window.leftButtonDown = false;
    window.moveTo(QPointF(100, 300));
    EXPECT_FALSE(positionStored());
    EXPECT_FALSE(panel->trackingUserDrag());

    window.leftButtonDown = true;
    window.moveTo(QPointF(140, 300));
    EXPECT_FALSE(positionStored()) << "a press without a drag start is not a user move";
}

TEST_F(LauncherPanelTest, MovesByTheProgramStoreNothing) {
    showSettled();
    window.leftButtonDown = true;
    panel->setFrameOrigin(QPointF(50, 50));
    panel->resize(300, false);
    EXPECT_FALSE(positionStored());

    // Presenting and dismissing end a drag the window manager never finished.
    window.beginUserDrag();
    panel->present();
    EXPECT_FALSE(panel->trackingUserDrag());
    window.moveTo(QPointF(60, 60));
    window.beginUserDrag();
    panel->dismiss();
    EXPECT_FALSE(panel->trackingUserDrag());
    window.moveTo(QPointF(70, 70));
    EXPECT_FALSE(positionStored());
}

namespace {

using FieldFocus = PanelWindow::FieldFocus;

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

// The search field being edited, as the window reports it to the key observer.
PanelKeyRouter::Focus fieldFocus(const RecordingPanelWindow& window) {
    if (!window.field) return {.routing = true, .inSearchField = false};
    return {.routing = true, .inSearchField = true, .markedText = window.field->markedText,
            .fieldLength = window.field->length, .selectionLength = window.field->selection.length};
}

} // namespace

TEST_F(LauncherPanelTest, FocusInTheFileResultsSavesTheFieldsSelectionAndTheFieldGetsItBackClamped) {
    struct Case {
        const char* name;
        LauncherPanel::TextRange saved;
        int lengthOnReturn;
        LauncherPanel::TextRange restored;
    };
    for (const Case& row : {Case{"unchanged text", {2, 3}, 9, {2, 3}},
                            Case{"text cut short", {5, 3}, 6, {5, 1}},
                            Case{"text emptied", {5, 3}, 0, {0, 0}}}) {
        SCOPED_TRACE(row.name);
        window.field = FieldFocus{.length = 9, .selection = row.saved, .markedText = false};
        window.windowHasFocus = false;
        showSettled();

        panel->focusFileResults();
        EXPECT_TRUE(panel->isFocusInFileResults());
        EXPECT_FALSE(window.field) << "the panel itself has the focus";
        EXPECT_EQ(panel->searchSelection, row.saved);

        window.takenField->length = row.lengthOnReturn;
        panel->restoreSearchFocus();
        EXPECT_FALSE(panel->isFocusInFileResults());
        ASSERT_TRUE(window.field);
        EXPECT_EQ(window.field->selection, row.restored);
        panel->dismiss();
        advance(1);
    }
}

TEST_F(LauncherPanelTest, TheFileResultsTakeNoFocusWhileAnInputMethodComposesOrTheFieldLacksIt) {
    showSettled();
    window.field = FieldFocus{.length = 3, .selection = {3, 0}, .markedText = true};
    panel->focusFileResults();
    EXPECT_FALSE(panel->isFocusInFileResults());
    EXPECT_TRUE(window.field);

    window.field.reset();
    panel->focusFileResults();
    EXPECT_FALSE(panel->isFocusInFileResults());
    EXPECT_FALSE(window.windowHasFocus);
}

TEST_F(LauncherPanelTest, WithFocusInTheFileResultsTheirKeysMoveAndRunAndAnyOtherKeyGoesBackToTheField) {
    std::vector<int> moves;
    std::vector<bool> runs;
    panel->keys().onPreviewMove = [&](int rows) { moves.push_back(rows); };
    panel->keys().onPreviewRun = [&](bool alternate) { runs.push_back(alternate); };
    showSettled();
    window.field = FieldFocus{.length = 6, .selection = {6, 0}, .markedText = false};
    const auto enterResults = [&] {
        panel->focusFileResults();
        ASSERT_TRUE(panel->isFocusInFileResults());
    };
    const auto key = [&](const QKeyEvent& event) { return window.keyPressed(event, fieldFocus(window)); };

    enterResults();
    EXPECT_TRUE(key(press(Qt::Key_PageDown)));
    EXPECT_TRUE(key(press(Qt::Key_Up)));
    EXPECT_TRUE(key(press(Qt::Key_N, Qt::MetaModifier, QStringLiteral("n"))));
    EXPECT_TRUE(key(press(Qt::Key_Return, Qt::ControlModifier)));
    EXPECT_EQ(moves, (std::vector<int>{8, -1, 1}));
    EXPECT_EQ(runs, std::vector<bool>{true});
    EXPECT_TRUE(panel->isFocusInFileResults());

    // A letter, Ctrl+A and Shift+Return go on to the field, which has the focus back first.
    for (const QKeyEvent& other : {press(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")),
                                   press(Qt::Key_A, Qt::ControlModifier, QStringLiteral("a")),
                                   press(Qt::Key_Return, Qt::ShiftModifier)}) {
        enterResults();
        EXPECT_FALSE(key(other));
        EXPECT_FALSE(panel->isFocusInFileResults());
        ASSERT_TRUE(window.field);
        EXPECT_EQ(window.field->selection, (LauncherPanel::TextRange{6, 0}));
    }
    EXPECT_EQ(moves.size(), 3u);

    // Outside the results the same arrows are the field's.
    EXPECT_FALSE(key(press(Qt::Key_PageDown)));
    EXPECT_EQ(moves.size(), 3u);
}

TEST_F(LauncherPanelTest, DismissingEndsFocusInTheFileResultsAndAFieldThatWillNotTakeItIsForgotten) {
    window.field = FieldFocus{.length = 4, .selection = {0, 4}, .markedText = false};
    showSettled();
    panel->focusFileResults();
    panel->dismiss();
    EXPECT_FALSE(panel->isFocusInFileResults());
    EXPECT_TRUE(window.field) << "the field has the focus again";

    showSettled();
    panel->focusFileResults();
    window.fieldAcceptsFocus = false;
    panel->restoreSearchFocus();
    EXPECT_FALSE(window.field);
    window.fieldAcceptsFocus = true;
    panel->restoreSearchFocus();
    EXPECT_FALSE(window.field) << "the field was forgotten at the first try";
}
