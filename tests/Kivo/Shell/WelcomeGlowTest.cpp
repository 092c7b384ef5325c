/*
 * Drives WelcomeGlow on a manual clock and scheduler, with a fake window and sound player
 * recording what it does, and checks its timeline step by step. With a greeting, the text shows at
 * 0.3 s and hides at 2.2 s, the hold callback runs at 2.5 s, the glow fades at 2.8 s and the
 * window goes at 3.5 s. Without a greeting, the hold runs inside play, the glow fades at 1.4 s and
 * the window goes at 2.1 s. Further tests cover the view's look, the Qt window its content loads
 * into, and displays without a compositor.
 */
#include "Kivo/Shell/QuickWelcomeWindow.h"
#include "Kivo/Shell/WelcomeGlow.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibilitySettings.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Qt/QtGeometry.h"
#include "tests/Kivo/QmlWarnings.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace kivo;

namespace {

// Shared between the fixture and one window, so a window's history can still be read after
// WelcomeGlow has released the window.
struct WindowLog {
    std::vector<QRectF> shownFrames;
    int orderOuts = 0;
    bool onScreen = false;
};

// Stands in for the on-screen window: show records the frame it was given and orderOut counts
// removals, both through the shared log.
class RecordingWelcomeWindow final : public WelcomeWindow {
public:
    explicit RecordingWelcomeWindow(std::shared_ptr<WindowLog> log) : log_(std::move(log)) {}
    void show(const QRectF& frame, WelcomeGlowView&) override {
        log_->shownFrames.push_back(frame);
        log_->onScreen = true;
    }
    void orderOut() override {
        ++log_->orderOuts;
        log_->onScreen = false;
    }

private:
    std::shared_ptr<WindowLog> log_;
};

// Two displays side by side; the tests expect the overlay on the full first rectangle, frame,
// rather than on the smaller second one.
const Screen primary{"A", Rect{0, 0, 1440, 900}, Rect{0, 25, 1440, 850}};
const Screen secondary{"B", Rect{1440, 0, 1920, 1080}, Rect{1440, 0, 1920, 1050}};

class WelcomeGlowTest : public ::testing::Test {
protected:
    // The window factory appends a fresh log on each call, so windows.size() counts the windows
    // created. composited is read through a lambda, so a test can change it after the fixture is
    // built.
    WelcomeGlow::Services services() {
        return {scheduler, accessibility, screens,
                [this] {
                    windows.push_back(std::make_shared<WindowLog>());
                    return std::make_unique<RecordingWelcomeWindow>(windows.back());
                },
                [this](std::string_view name) { sounds.emplace_back(name); },
                clock,
                [this] { return composited; }};
    }
    // The hold callback only counts calls, so holds tells how often the launcher would have
    // opened.
    void play(bool greeting, std::optional<Screen> screen = primary) {
        welcome.play(screen, greeting, [this] { ++holds; });
    }
    void advance(double seconds) { scheduler.advance(Seconds(seconds)); }
    // Just before and just after a moment of the timeline.
    void advanceTo(double seconds) {
        // Advances by the gap from the last absolute time, so times passed here must not decrease;
        // advanceToJustBefore(0.3) then advanceTo(0.3) advances 0.299 s and then 0.001 s.
        // advance() on its own does not move elapsed_.
        advance(seconds - elapsed_);
        elapsed_ = seconds;
    }
    void advanceToJustBefore(double seconds) { advanceTo(seconds - 0.001); }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    MemoryAccessibilitySettings accessibility;
    MemoryScreens screens{{primary, secondary}};
    std::vector<std::shared_ptr<WindowLog>> windows;
    std::vector<std::string> sounds;
    // Members are initialized in declaration order, so welcome is built after the clock,
    // scheduler, settings, screens and recording vectors its services refer to.
    WelcomeGlow welcome{services()};
    int holds = 0;
    bool composited = true;

private:
    double elapsed_ = 0;
};

} // namespace

TEST_F(WelcomeGlowTest, WithAGreetingTheTextComesAndGoesThenTheLauncherOpensAndTheWindowGoes) {
    play(true, secondary);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->shownFrames, std::vector<QRectF>{toQRectF(secondary.frame)}) << "the whole frame, docks included";
    EXPECT_EQ(sounds, std::vector<std::string>{"Hero"});
    WelcomeGlowView* view = welcome.view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->glowing());
    EXPECT_FALSE(view->showsGreeting());

    // The greeting turns on at 0.3 s with a 0.7 s ease-out and off at 2.2 s with a 0.4 s ease-in;
    // each pair of checks pins a step to within 1 ms.
    advanceToJustBefore(0.3);
    EXPECT_FALSE(view->showsGreeting());
    advanceTo(0.3);
    EXPECT_TRUE(view->showsGreeting());
    EXPECT_EQ(view->greetingTransition(), (WelcomeGlowView::Transition{Seconds(0.7), VisibilityAnimation::Curve::easeOut}));

    advanceToJustBefore(2.2);
    EXPECT_TRUE(view->showsGreeting());
    advanceTo(2.2);
    EXPECT_FALSE(view->showsGreeting());
    EXPECT_EQ(view->greetingTransition(), (WelcomeGlowView::Transition{Seconds(0.4), VisibilityAnimation::Curve::easeIn}));

    // The launcher is held back until 2.5 s, after the greeting has started to fade.
    advanceToJustBefore(2.5);
    EXPECT_EQ(holds, 0);
    advanceTo(2.5);
    EXPECT_EQ(holds, 1);

    advanceToJustBefore(2.8);
    EXPECT_TRUE(view->glowing());
    advanceTo(2.8);
    EXPECT_FALSE(view->glowing()) << "the glow plays its outro";

    // The window leaves 0.7 s after the glow starts its outro, and after that no scheduled step is
    // left.
    advanceToJustBefore(3.5);
    EXPECT_TRUE(windows[0]->onScreen);
    advanceTo(3.5);
    EXPECT_FALSE(windows[0]->onScreen);
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(welcome.runningCount(), 0u);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(WelcomeGlowTest, WithoutAGreetingTheLauncherOpensAtOnceAndNoSoundPlays) {
    play(false);
    // Without a greeting the hold runs before play returns.
    EXPECT_EQ(holds, 1);
    EXPECT_TRUE(sounds.empty());
    WelcomeGlowView* view = welcome.view();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->greeting());

    // The glow fades at 1.4 s and the window leaves at 2.1 s, again 0.7 s later.
    advanceToJustBefore(1.4);
    EXPECT_TRUE(view->glowing());
    advanceTo(1.4);
    EXPECT_FALSE(view->glowing());
    EXPECT_FALSE(view->showsGreeting()) << "no greeting ever shows";

    advanceToJustBefore(2.1);
    EXPECT_TRUE(windows[0]->onScreen);
    advanceTo(2.1);
    EXPECT_FALSE(windows[0]->onScreen);
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(holds, 1);
}

TEST_F(WelcomeGlowTest, ReducedMotionShowsNothingPlaysNothingAndOpensTheLauncherAtOnce) {
    // With reduced motion play runs the hold at once and creates no window; the later 10 s advance
    // must not run the hold again.
    accessibility.setReduceMotion(true);
    play(true);
    EXPECT_EQ(holds, 1);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(welcome.window(), nullptr);
    advance(10);
    EXPECT_EQ(holds, 1);
}

TEST_F(WelcomeGlowTest, WithoutAScreenUnderThePointerThePrimaryDisplayIsUsed) {
    play(true, std::nullopt);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->shownFrames, std::vector<QRectF>{toQRectF(primary.frame)});
}

TEST_F(WelcomeGlowTest, WithNoDisplayAtAllTheLauncherOpensAtOnce) {
    // With an empty screen list and no screen given, play shows nothing, plays no sound and runs
    // the hold at once.
    screens.setScreens({});
    play(true, std::nullopt);
    EXPECT_EQ(holds, 1);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(WelcomeGlowTest, PlayingAgainLeavesOnlyTheNewerWindowAndTheOlderEndLeavesItAlone) {
    play(true);
    advanceTo(1.5);
    int secondHolds = 0;
    // The second play starts at 1.5 s, so its hold is due at 1.5 + 2.5 = 4.0 s and its end at 1.5
    // + 3.5 = 5.0 s. The first overlay keeps its own 2.5 s hold and 3.5 s end.
    welcome.play(primary, true, [&] { ++secondHolds; });
    ASSERT_EQ(windows.size(), 2u);
    // The older window is ordered out at once, yet its timeline keeps running, so two overlays
    // count as running.
    EXPECT_FALSE(windows[0]->onScreen);
    EXPECT_TRUE(windows[1]->onScreen);
    EXPECT_EQ(welcome.runningCount(), 2u);
    WelcomeGlowView* newer = welcome.view();

    advanceTo(3.5);  // the first overlay ends
    EXPECT_EQ(holds, 1) << "the replaced overlay still reaches its hold, once";
    // The older overlay's end must leave the newer view and window in place.
    EXPECT_EQ(welcome.view(), newer);
    EXPECT_TRUE(windows[1]->onScreen);
    EXPECT_EQ(secondHolds, 0);

    advanceTo(4.0);
    EXPECT_EQ(secondHolds, 1);
    advanceTo(5.0);
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_FALSE(windows[1]->onScreen);
    EXPECT_EQ(welcome.runningCount(), 0u);
    EXPECT_EQ(holds, 1);
}

TEST_F(WelcomeGlowTest, AReplayFromTheHoldCallbackStartsAFreshOverlay) {
    // Without a greeting the hold runs inside play, so the nested play starts while the outer one
    // is still in its hold callback. Both overlays are gone by 2.1 s.
    welcome.play(primary, false, [this] {
        if (++holds == 1) welcome.play(primary, false, [this] { ++holds; });
    });
    EXPECT_EQ(holds, 2);
    EXPECT_EQ(windows.size(), 2u);
    advance(2.1);
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(welcome.runningCount(), 0u);
}

TEST_F(WelcomeGlowTest, DestroyingTheOverlayMidwayRunsNoMoreSteps) {
    {
        // Destroyed after 1 s, before its 2.5 s hold: the hold never runs and nothing stays queued
        // on the shared scheduler.
        WelcomeGlow shortLived(services());
        shortLived.play(primary, true, [this] { ++holds; });
        advance(1);
    }
    advance(10);
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(WelcomeGlowView, DrawsADramaticKivoGlowAndAShimmeringGreeting) {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    WelcomeGlowView view(true, scheduler, {}, {}, clock);

    // The one palette is given to both the glow and the greeting text, as the builder chains below
    // show.
    const AuroraGlow::Palette& kivo = WelcomeGlowView::palette();
    EXPECT_EQ(kivo.base, (AuroraGlow::Palette::Color{39 / 255.0f, 91 / 255.0f, 239 / 255.0f}));
    ASSERT_EQ(kivo.anchors.size(), 4u);
    EXPECT_EQ(kivo.anchors[1], (AuroraGlow::Palette::Color{0.42f, 0.36f, 1.0f}));
    EXPECT_EQ(kivo.anchors[2], kivo.base);

    EXPECT_EQ(view.glow(), AuroraGlow(AuroraGlow::Style::dramatic)
                               .palette(kivo)
                               .cornerRadius(12)
                               .introStyle(AuroraGlow::IntroStyle::borderFill)
                               .introDuration(0.8f)
                               .outroStyle(AuroraGlow::OutroStyle::dissolve)
                               .outroDuration(0.6f));
    EXPECT_EQ(view.text(), AuroraText("Welcome to Kivo").palette(kivo).speed(0.4));
    EXPECT_EQ(view.glowEffect().glow(), view.glow()) << "the glow drawn is the glow described";
    EXPECT_EQ(view.textEffect().auroraText(), view.text());

    // Hidden, the greeting is transparent, slightly smaller and blurred.
    EXPECT_EQ(view.greetingOpacity(), 0);
    EXPECT_EQ(view.greetingScale(), 0.94);
    EXPECT_EQ(view.greetingBlur(), 8);
}

TEST(WelcomeGlowView, FadingTheGlowPlaysItsOutroOnTheClock) {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    // Built without a greeting, so its timeline is the short one, whose glow fades at 1.4 s.
    WelcomeGlowView view(false, scheduler, {}, {}, clock);
    view.glowEffect().appear();
    view.run();
    scheduler.advance(Seconds(1.5));
    EXPECT_FALSE(view.glowing());
    EXPECT_FALSE(view.glowEffect().glow().isVisible());
    // The outro time comes from the clock at the tick, 1.5 s, minus the 1.4 s fade, giving 0.1 s.
    view.glowEffect().tick(100, 100);
    EXPECT_FLOAT_EQ(view.glowEffect().arguments().outroTime, 0.1f) << "the outro began when the glow faded, at 1.4 s";
}

TEST(QuickWelcomeWindow, CoversTheDisplayClickThroughWithoutFocusAndLoadsItsContent) {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    WelcomeGlowView view(true, scheduler, {}, {}, clock);
    QuickWelcomeWindow window;
    // These flags let clicks pass through, leave focus where it was, and keep the overlay
    // frameless and above other windows.
    EXPECT_TRUE(window.view().flags().testFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                                                Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));

    // Collects QML warnings from here on, so the empty text checked below covers loading and every
    // binding update.
    kivo::testing::QmlWarnings warnings;
    window.show(QRectF(0, 0, 800, 600), view);
    ASSERT_TRUE(window.hasContent()) << "the QML content loads";
    auto* greeting = window.view().rootObject()->findChild<QQuickItem*>(QStringLiteral("greeting"));
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(greeting->isVisible());
    EXPECT_EQ(greeting->opacity(), 0);
    EXPECT_NE(window.view().rootObject()->findChild<QQuickItem*>(QStringLiteral("glow")), nullptr);
    EXPECT_EQ(window.view().size(), QSize(800, 600));

    // The timeline's changes reach the bindings without complaint.
    scheduler.advance(Seconds(5));
    // The timeline starts only here, so the 5 s advance that follows run() covers the whole 3.5 s
    // greeting timeline, fade included.
    view.run();
    scheduler.advance(Seconds(5));
    EXPECT_FALSE(view.glowing());
    EXPECT_EQ(warnings.text(), "");
    window.orderOut();
    EXPECT_FALSE(window.view().isVisible());
}

TEST_F(WelcomeGlowTest, WithoutACompositorTheGreetingShowsOnASmallSurfaceThatGoesWhenTheLauncherOpens) {
    composited = false;
    play(true, secondary);
    ASSERT_EQ(windows.size(), 1u);
    // Without a compositor the window gets a surfaceSize frame centred on the display instead of
    // the whole frame.
    const QRectF surface = windows[0]->shownFrames.at(0);
    EXPECT_EQ(surface.size(), WelcomeGlowView::surfaceSize);
    EXPECT_EQ(surface.center(), toQRectF(secondary.frame).center());
    ASSERT_NE(welcome.view(), nullptr);
    EXPECT_TRUE(welcome.view()->onSurface());

    advanceToJustBefore(2.5);
    EXPECT_TRUE(windows[0]->onScreen);
    // The surface leaves together with the hold at 2.5 s rather than at 3.5 s, while the overlay
    // itself keeps running until later.
    advanceTo(2.5);
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(windows[0]->onScreen) << "an opaque surface would hide the launcher";
    advanceTo(5);
    EXPECT_EQ(welcome.runningCount(), 0u);

    // A display smaller than the surface is covered, not overflowed.
    EXPECT_EQ(WelcomeGlow::surfaceFrame(QRectF(0, 0, 640, 480)), QRectF(0, 0, 640, 300).translated(0, 90));
}

TEST_F(WelcomeGlowTest, WithoutACompositorAPlayWithoutGreetingShowsNothingAndOpensTheLauncher) {
    composited = false;
    // Without a compositor and without a greeting there is nothing to show, so play only runs the
    // hold.
    play(false);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(welcome.view(), nullptr);
}
