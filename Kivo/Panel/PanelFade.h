#pragma once
// The panel's fade and glide in and out. A change of direction starts from what is on screen,
// so a show can interrupt a hide (and the reverse) without a jump; with reduced motion it fades
// in place, shorter. Main thread only.
#include "Kivo/Panel/PanelWindow.h"
#include "Kivo/Panel/VisibilityAnimation.h"
#include "Platform/AccessibilitySettings.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <functional>
#include <optional>

namespace kivo {

class PanelFade {
public:
    struct Services {
        PanelWindow& window;
        Scheduler& scheduler;
        Clock& clock;
        AccessibilitySettings& accessibility;
    };

    static constexpr double glideDistance = 6;
    static constexpr double showDuration = 0.14;
    static constexpr double hideDuration = 0.1;
    static constexpr double reducedMotionDuration = 0.06;

    explicit PanelFade(Services services) : services_(services) {}
    // Ends a running fade without its completion.
    ~PanelFade();
    PanelFade(const PanelFade&) = delete;
    PanelFade& operator=(const PanelFade&) = delete;

    // Puts the window in the hidden look at once, for a window about to show its first frame.
    void resetToHidden();
    // Fades in (from the hidden look when `fromHidden`), or out; a fade out orders the window out
    // and then calls `completion`. A new fade ends the running one, its completion unrun.
    void run(bool showing, bool fromHidden, std::function<void()> completion);
    // What the content shows at this moment, part-way through a fade included.
    PanelAppearance onScreen() const;

private:
    PanelAppearance hidden() const;

    Services services_;
    // Ends the running show or hide; a hide orders the window out.
    Scheduler::Token completion_;
    std::optional<VisibilityAnimation> animation_;
    PanelAppearance resting_;
};

} // namespace kivo
