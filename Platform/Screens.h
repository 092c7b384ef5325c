#pragma once
// The displays the launcher can open on. Frames are in y-up desktop coordinates: the origin is
// the bottom-left corner of the primary display and y grows upwards, so the launcher's
// placement arithmetic reads the same on every platform.
#include "Platform/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct Screen {
    // Stable across reconnects and resolution changes; none when the display cannot be told apart.
    std::optional<std::string> id;
    Rect frame;
    // The frame minus panels and docks.
    Rect visibleFrame;

    friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
public:
    virtual ~Screens() = default;
    // Every connected display, the primary one first.
    virtual std::vector<Screen> screens() const = 0;
};

// The first display whose frame holds the point (the display under the mouse pointer).
std::optional<Screen> screenContaining(const std::vector<Screen>& screens, Point point);
// The display that holds most of the frame's area; none when the frame is on no display.
std::optional<Screen> screenWithMostArea(const std::vector<Screen>& screens, const Rect& frame);

} // namespace kivo
