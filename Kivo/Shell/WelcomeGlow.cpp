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
    // Whatever keeps the overlay off screen, the launcher still has to open.
    if (!screen || services_.accessibility.reduceMotion()) {
        onHold();
        return;
    }
    std::unique_ptr<WelcomeWindow> window = services_.makeWindow ? services_.makeWindow() : nullptr;
    if (!window) {
        onHold();
        return;
    }
    if (window_) window_->window->orderOut();

    auto overlay = std::make_unique<Overlay>();
    Overlay* shown = overlay.get();
    overlay->view = std::make_unique<WelcomeGlowView>(greeting, services_.scheduler, std::move(onHold),
                                                      [this, shown] { end(shown); });
    overlay->window = std::move(window);
    overlay->window->show(toQRectF(screen->frame), *overlay->view);
    overlays_.push_back(std::move(overlay));
    window_ = shown;

    if (greeting && services_.playSound) services_.playSound(soundName);
    shown->view->run();
}

void WelcomeGlow::end(Overlay* overlay) {
    overlay->window->orderOut();
    // A newer overlay that replaced this one stays on screen.
    if (window_ == overlay) window_ = nullptr;
    std::erase_if(overlays_, [overlay](const std::unique_ptr<Overlay>& running) { return running.get() == overlay; });
}

} // namespace kivo
