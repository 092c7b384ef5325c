#pragma once
// Tells when a window came on screen after each showing, as the window system tells it, however
// late the program hears of it: when the first frame that shows it, drawn once the window system
// exposed it, got there.
#include "Platform/Clock.h"

#include <QWindow>
#include <functional>
#include <memory>

namespace kivo {

class WindowShowingWatch {
public:
    // Makes a watch of `window` that tells `shown` once per showing, for as long as it lives.
    using Factory = std::function<std::unique_ptr<WindowShowingWatch>(WId window,
                                                                      std::function<void(Clock::TimePoint shownAt)> shown)>;

    virtual ~WindowShowingWatch() = default;
    // The window is being shown from hidden now: what is still on its way about an earlier
    // showing is that one's.
    virtual void showing() = 0;
    // The window drew a frame that shows it (not one still fading in) and handed it to the window system.
    virtual void framePresented() = 0;
};

} // namespace kivo
