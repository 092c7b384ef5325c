#pragma once
// Where a settings window's elements sit on the screen, and selecting one there. Every call here
// expects the session lock to be held.
#include "Platform/Linux/Atspi/AtspiCalls.h"
#include "Platform/Linux/X11WindowOrigin.h"

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kivo::atspi {

// Where a window's elements sit on the screen, found once for the window and its elements: the
// window's origin where its toolkit gives extents relative to it, else nothing to add.
class Placement {
public:
    explicit Placement(Ref window) : window_(std::move(window)) {}

    // Whether the window belongs to a GTK 4 program.
    bool gtk4();
    // The element's extents on the screen.

    std::optional<AtspiRect> onScreen(AtspiAccessible* accessible);

private:
    X11WindowOrigin::Point find();

    Ref window_;
    std::optional<bool> gtk4_;
    std::optional<X11WindowOrigin::Point> offset_;
};

// Through the element's own first action (Qt's list items toggle their selection), else through
// its parent's selection; an element without actions of its own (GTK 4's list rows) is also
// clicked where it shows, since its app may act on the click and not on the selection, after
// scrolling it into view when it is out of sight. While the app moves its content it waits
// through `pause`, which lets go of the session lock for that time.
bool selectElement(AtspiAccessible* accessible, Placement& placement,
                   const std::function<void(std::chrono::milliseconds)>& pause);

} // namespace kivo::atspi
