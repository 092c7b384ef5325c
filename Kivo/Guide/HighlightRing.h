#pragma once
// Draws a glowing ring around one row of another app's settings window and keeps it on the row
// for a few seconds while that app stays in front. Main thread only; the window is made on first
// use and reused.
#include "Kivo/Guide/GuideTask.h"
#include "Kivo/Guide/RingWindow.h"
#include "KivoCore/Accessibility/SettingsRowRef.h"
#include "Platform/Screens.h"
#include "Platform/Workspace.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kivo {

class HighlightRing {
public:
    struct Services {
        const Workspace& workspace;
        const Screens& screens;
        const Clock& clock;
        std::function<std::unique_ptr<RingWindow>()> makeWindow;
    };

    static constexpr Seconds duration{3};
    static constexpr Seconds pass{0.033};
    // Between the row's frame and the window's; the ring itself sits glowMargin inside.
    static constexpr double outset = 15;
    static constexpr double glowMargin = 12;

    explicit HighlightRing(Services services);

    // Follows the row until the time is up, the row is no longer visible, `pid` is no longer the
    // front app or `task` is cancelled; then hides the window and calls `done`.
    void show(std::shared_ptr<GuideTask> task, const SettingsRowRef& row, std::int32_t pid, GuideTask::Step done);
    void hide();

    RingWindow& window();

private:
    struct Following;
    void step(const std::shared_ptr<Following>& following);
    void stop(const std::shared_ptr<Following>& following);

    Services services_;
    std::unique_ptr<RingWindow> window_;
};

} // namespace kivo
