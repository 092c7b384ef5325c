/*
 * Fades the panel between hidden and shown by handing a VisibilityAnimation to the window and
 * keeping it. From it, onScreen() works out the current look from the clock, and a new run starts
 * from there. Each run cancels the previous scheduled completion. On a hide, the completion orders
 * the window out and calls the caller's completion after the duration. Without a presentation
 * layer nothing animates.
 */
#include "Kivo/Panel/PanelFade.h"

#include <utility>

namespace kivo {

PanelFade::~PanelFade() {
    // Cancels the pending completion so it cannot run against this object after destruction.
    if (completion_) services_.scheduler.cancel(completion_);
}

void PanelFade::resetToHidden() {
    animation_.reset();
    resting_ = hidden();
    services_.window.setAppearance(resting_);
}

PanelAppearance PanelFade::onScreen() const {
    // Between runs, the last target is what shows.
    return animation_ ? animation_->at(services_.clock.now()) : resting_;
}

void PanelFade::run(bool showing, bool fromHidden, std::function<void()> completion) {
    PanelWindow& window = services_.window;
    if (completion_) services_.scheduler.cancel(std::exchange(completion_, {}));
    if (!window.hasPresentationLayer()) {
        // Nothing to fade: a hide still has to leave the screen and answer its caller, or a
        // paste would wait for it forever.
        if (!showing) {
            window.orderOut();
            if (completion) completion();
        }
        return;
    }

    const bool reduceMotion = services_.accessibility.reduceMotion();
    VisibilityAnimation animation;
    // Unless starting from hidden, the fade begins at what is on screen now, so reversing mid-fade
    // does not jump.
    animation.from = fromHidden ? hidden() : onScreen();
    animation.to = showing ? PanelAppearance{1, 0} : hidden();
    animation.duration = Seconds(reduceMotion ? reducedMotionDuration : showing ? showDuration : hideDuration);
    animation.curve = showing ? VisibilityAnimation::Curve::easeOut : VisibilityAnimation::Curve::easeIn;
    animation.start = services_.clock.now();
    animation_ = animation;
    resting_ = animation.to;
    window.animateAppearance(animation);

    completion_ = services_.scheduler.schedule(animation.duration, [this, showing, completion = std::move(completion)] {
        completion_ = {};
        if (showing) return;
        services_.window.orderOut();
        if (completion) completion();
    });
}

PanelAppearance PanelFade::hidden() const {
    // With reduced motion the panel only fades, with no vertical glide.
    return {0, services_.accessibility.reduceMotion() ? 0 : -glideDistance};
}

} // namespace kivo
