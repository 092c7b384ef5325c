#pragma once
// The window the welcome overlay draws in: the whole display, above everything including
// full-screen windows and panels, on every workspace, never taking the keyboard focus, and
// letting every click through. The app's window is QuickWelcomeWindow; tests record.
#include <QRectF>

namespace kivo {

class WelcomeGlowView;

class WelcomeWindow {
public:
    virtual ~WelcomeWindow() = default;
    // `frame` is the display's whole frame in y-up desktop coordinates (Screens.h). The view
    // outlives the window.
    virtual void show(const QRectF& frame, WelcomeGlowView& view) = 0;
    virtual void orderOut() = 0;
};

} // namespace kivo
