/*
 * Each play picks a display and a window, wraps the view and window in an Overlay owned by
 * overlays_, and points window_ at the newest one. Each view calls end() when its timeline
 * finishes, which hides and frees its own Overlay, so several plays can run at once.
 */
#include "Kivo/Shell/WelcomeGlow.h"

#include "Platform/Qt/QtGeometry.h"

#include <algorithm>
#include <utility>

namespace kivo {

WelcomeGlow::WelcomeGlow(Services services) : services_(std::move(services)) {}

WelcomeGlow::~WelcomeGlow() = default;

void WelcomeGlow::play(std::optional<Screen> screen, bool greeting, std::function<void()> onHold) {
    if (!onHold) onHold = [] {};
    if (!screen) {
        const std::vector<Screen> screens = services_.screens.screens();
        if (!screens.empty()) screen = screens.front();
    }
    const bool composited = !services_.compositing || services_.compositing();
    // Whatever keeps the overlay off screen, the launcher still has to open.
    if (!screen || services_.accessibility.reduceMotion() || (!composited && !greeting)) {
        onHold();
        return;
    }
    // A missing factory or a null window also runs onHold at once, so the hold still happens
    // exactly once.
    std::unique_ptr<WelcomeWindow> window = services_.makeWindow ? services_.makeWindow() : nullptr;
    if (!window) {
        onHold();
        return;
    }
    if (window_) window_->window->orderOut();

    auto overlay = std::make_unique<Overlay>();
    Overlay* shown = overlay.get();
    if (!composited) {
        // An opaque surface would hide the launcher that opens at the hold.
        onHold = [shown, hold = std::move(onHold)] {
            shown->window->orderOut();
            hold();
        };
    }
    overlay->view = std::make_unique<WelcomeGlowView>(greeting, services_.scheduler, std::move(onHold),
                                                      [this, shown] { end(shown); }, services_.clock, !composited);
    overlay->window = std::move(window);
    overlay->window->show(composited ? toQRectF(screen->frame) : surfaceFrame(toQRectF(screen->frame)), *overlay->view);
    overlays_.push_back(std::move(overlay));
    window_ = shown;

    if (greeting && services_.playSound) services_.playSound(soundName);
    shown->view->run();
}

// For a surface size of 600x400 on a 1920x1080 display at 0,0, the frame is 600x400 at 660,340. On
// a smaller display each side is clamped to the display.
QRectF WelcomeGlow::surfaceFrame(const QRectF& display) {
    QRectF frame(QPointF(), WelcomeGlowView::surfaceSize.boundedTo(display.size()));
    frame.moveCenter(display.center());
    return frame;
}

void WelcomeGlow::end(Overlay* overlay) {
    overlay->window->orderOut();
    // A newer overlay that replaced this one stays on screen.
    if (window_ == overlay) window_ = nullptr;
    std::erase_if(overlays_, [overlay](const std::unique_ptr<Overlay>& running) { return running.get() == overlay; });
}

} // namespace kivo
