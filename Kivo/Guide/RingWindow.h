#pragma once
// The window the highlight ring draws in, as the ring loop drives it; the app's is a frameless,
// always-on-top window that never takes focus or the mouse.
#include "Platform/Geometry.h"

namespace kivo {

class RingWindow {
public:
    virtual ~RingWindow() = default;
    // In y-up desktop coordinates (origin at the bottom left of the main display); redraws at once.
    virtual void setFrame(const Rect& frame) = 0;
    // Above every other window, without activating Kivo.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

} // namespace kivo
