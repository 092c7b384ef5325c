#pragma once
// The keyboard focus a window took as it showed: handed back to the window that had it before as
// the window starts to hide, so that keys typed from then on reach that one while it fades out,
// and taken back if it shows again meanwhile.
#include <QWindow>

#include <functional>

namespace kivo {

struct WindowFocusReturn {
    // Notes the window with the focus now, as `window` is about to show and take it.
    using Factory = std::function<WindowFocusReturn(WId window)>;

    // Gives the focus back to the window that had it, if `window` still has it and the other
    // still takes it; true when it moved.
    std::function<bool()> handBack = [] { return false; };
    // Takes the focus back from that window if it still has it as handBack() left it; true when it moved.
    std::function<bool()> takeBack = [] { return false; };
};

} // namespace kivo
