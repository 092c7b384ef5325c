/*
 * Drives the welcome overlay's timeline, a list of steps that each pair a wait with an action.
 * advance() walks the steps, scheduling a timer for each non-zero wait and resuming from its
 * callback. The actions toggle the greeting, call onHold, switch the glow off so its outro plays,
 * and finally call onEnd. The greeting's fade is exposed to the view as a duration in milliseconds
 * and an easing curve flattened into numbers.
 */
#include "Kivo/Shell/WelcomeGlowView.h"

#include <QPointF>
#include <cmath>
#include <utility>

namespace kivo {

namespace {

// Rounds to the nearest millisecond, so 0.7 seconds becomes 700.
int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

} // namespace

const AuroraGlow::Palette& WelcomeGlowView::palette() {
    static const AuroraGlow::Palette kivo(
        {39 / 255.0f, 91 / 255.0f, 239 / 255.0f},
        {{91 / 255.0f, 220 / 255.0f, 250 / 255.0f}, {0.42f, 0.36f, 1.0f}, {39 / 255.0f, 91 / 255.0f, 239 / 255.0f},
         {0.55f, 0.9f, 1.0f}});
    return kivo;
}

// Each wait counts from the previous step. With the greeting, the hold comes at 0.3 + 1.9 + 0.3 =
// 2.5 seconds, the fade at 2.8 and the end at 3.5. Without it, the hold is immediate and the end
// comes at 2.1.
std::vector<WelcomeGlowView::Step> WelcomeGlowView::timeline(bool greeting) {
    // The greeting has faded out before the launcher opens over it; the glow lingers a moment
    // longer and then leaves the launcher alone on screen.
    if (greeting)
        return {{Seconds(0.3), Action::showGreeting},
                {Seconds(1.9), Action::hideGreeting},
                {Seconds(0.3), Action::hold},
                {Seconds(0.3), Action::fadeGlow},
                {Seconds(0.7), Action::end}};
    return {{Seconds(0), Action::hold}, {Seconds(1.4), Action::fadeGlow}, {Seconds(0.7), Action::end}};
}

WelcomeGlowView::WelcomeGlowView(bool greeting, Scheduler& scheduler, std::function<void()> onHold,
                                 std::function<void()> onEnd, const Clock& clock, bool onSurface)
    : greeting_(greeting),
      scheduler_(scheduler),
      onHold_(std::move(onHold)),
      onEnd_(std::move(onEnd)),
      steps_(timeline(greeting)),
      onSurface_(onSurface),
      glowEffect_(std::make_unique<AuroraGlowEffect>(clock, glow())),
      textEffect_(std::make_unique<AuroraTextEffect>(clock, text())) {}

WelcomeGlowView::~WelcomeGlowView() {
    // Cancelling the pending wait keeps its callback, which captures this, from running after
    // destruction.
    if (wait_) scheduler_.cancel(wait_);
}

void WelcomeGlowView::run() {
    // A second call would start another walk over the same steps, so only the first one counts.
    if (started_) return;
    started_ = true;
    advance();
}

void WelcomeGlowView::advance() {
    while (next_ < steps_.size()) {
        const Step step = steps_[next_];
        // waited_ records that this step's wait has already elapsed, so re-entering from the timer
        // runs the action instead of scheduling the wait again. Zero waits run straight through in
        // the same loop.
        if (step.wait > Seconds(0) && !waited_) {
            wait_ = scheduler_.schedule(step.wait, [this] {
                wait_ = {};
                waited_ = true;
                advance();
            });
            return;
        }
        waited_ = false;
        // next_ moves on before the action runs, so an action that re-enters advance() does not
        // repeat its own step.
        ++next_;
        switch (step.action) {
        case Action::showGreeting:
            setShowsGreeting(true);
            break;
        case Action::hideGreeting:
            setShowsGreeting(false);
            break;
        case Action::hold:
            if (onHold_) onHold_();
            break;
        case Action::fadeGlow:
            // No animation of its own: the glow plays its outro when it stops being visible.
            glowing_ = false;
            glowEffect_->setGlow(glow());
            emit glowingChanged();
            break;
        case Action::end:
            // The end may destroy this view, so nothing of it is touched afterwards.
            if (auto end = std::move(onEnd_)) end();
            return;
        }
    }
}

void WelcomeGlowView::setShowsGreeting(bool value) {
    // Only a real change emits, so listeners never see a duplicate signal.
    if (showsGreeting_ == value) return;
    showsGreeting_ = value;
    emit showsGreetingChanged();
}

AuroraGlow WelcomeGlowView::glow() const {
    return AuroraGlow(AuroraGlow::Style::dramatic)
        .palette(palette())
        .cornerRadius(12)
        .introStyle(AuroraGlow::IntroStyle::borderFill)
        .introDuration(0.8f)
        .outroStyle(AuroraGlow::OutroStyle::dissolve)
        .outroDuration(0.6f)
        .isVisible(glowing_);
}

AuroraText WelcomeGlowView::text() const {
    return AuroraText(greetingContent).palette(palette()).speed(greetingShimmerSpeed);
}

WelcomeGlowView::Transition WelcomeGlowView::greetingTransition() const {
    if (showsGreeting_) return {Seconds(0.7), VisibilityAnimation::Curve::easeOut};
    return {Seconds(0.4), VisibilityAnimation::Curve::easeIn};
}

int WelcomeGlowView::greetingTransitionMilliseconds() const {
    return milliseconds(greetingTransition().duration.count());
}

QVariantList WelcomeGlowView::greetingTransitionCurve() const {
    QVariantList points;
    // The spline's points become alternating x and y values in one flat list.
    for (const QPointF& point : VisibilityAnimation::easing(greetingTransition().curve).toCubicSpline()) {
        points.append(point.x());
        points.append(point.y());
    }
    return points;
}

} // namespace kivo
