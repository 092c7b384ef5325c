#pragma once
// The welcome overlay that greets a first launch: a click-through window over the display
// under the pointer in which the glow runs along the edge and the greeting fades in and out.
// It calls back at its hold point so that the launcher opens, then fades out and goes away.
// The delegate keeps one for the life of the process. Main thread only.
#include "Kivo/Shell/WelcomeGlowView.h"
#include "Kivo/Shell/WelcomeWindow.h"
#include "Platform/AccessibilitySettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

class WelcomeGlow {
public:
    struct Services {
        Scheduler& scheduler;
        AccessibilitySettings& accessibility;
        Screens& screens;
        std::function<std::unique_ptr<WelcomeWindow>()> makeWindow;
        // Plays the named system sound once, without waiting for it.
        std::function<void(std::string_view name)> playSound;
        // The clock the glow and the greeting animate on.
        const Clock& clock;
        // Whether see-through windows are composited; none: they are. Without a compositor the
        // greeting shows on a dark surface in the display's middle, which goes when the launcher
        // opens, and a play without greeting shows nothing.
        std::function<bool()> compositing;
    };

    static constexpr std::string_view soundName = "Hero";

    explicit WelcomeGlow(Services services);
    ~WelcomeGlow();
    WelcomeGlow(const WelcomeGlow&) = delete;
    WelcomeGlow& operator=(const WelcomeGlow&) = delete;

    // Plays the overlay on `screen`, else on the primary display, and returns at once; the
    // timeline runs afterwards. Without any display, or with reduced motion, nothing is shown
    // and `onHold` runs at once. Either way `onHold` runs exactly once for this play.
    void play(std::optional<Screen> screen, bool greeting, std::function<void()> onHold = [] {});

    // The dark surface's frame in the middle of `display`, without a compositor.
    static QRectF surfaceFrame(const QRectF& display);

    // The overlay on screen: none before the first play and once it has ended.
    WelcomeWindow* window() const { return window_ ? window_->window.get() : nullptr; }
    WelcomeGlowView* view() const { return window_ ? window_->view.get() : nullptr; }
    // Overlays whose timeline still runs, the one on screen and any it replaced.
    std::size_t runningCount() const { return overlays_.size(); }

private:
    struct Overlay {
        // Declared before the window, which draws it and so must go first.
        std::unique_ptr<WelcomeGlowView> view;
        std::unique_ptr<WelcomeWindow> window;
    };

    void end(Overlay* overlay);

    Services services_;
    // An overlay replaced by a newer play goes off screen but finishes its timeline, so its
    // hold still happens once.
    std::vector<std::unique_ptr<Overlay>> overlays_;
    Overlay* window_ = nullptr;
};

} // namespace kivo
