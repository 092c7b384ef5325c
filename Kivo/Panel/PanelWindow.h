#pragma once
// The window the launcher panel drives: shown and hidden, placed and sized, and a content
// layer that carries the fade and glide. Geometry is in y-up desktop coordinates (Screens.h).
// The app's window is QuickPanelWindow; tests drive the panel through a recording one.
#include "Kivo/Keys/PanelKeyRouter.h"
#include "Kivo/Panel/VisibilityAnimation.h"

#include <QRectF>
#include <functional>

class QKeyEvent;

namespace kivo {

class PanelWindow {
public:
    // An animated frame change runs this long with an ease-out curve.
    static constexpr double resizeDuration = 0.22;

    virtual ~PanelWindow() = default;

    virtual bool isVisible() const = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animated) = 0;
    // Shows the window above every other and gives it the keyboard focus.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    // While ignoring, clicks pass through the window to whatever lies below it.
    virtual void setIgnoresMouseEvents(bool ignores) = 0;

    // A window whose content failed to load has no layer to fade.
    virtual bool hasPresentationLayer() const = 0;
    // Sets the content's look at once, ending any animation of it.
    virtual void setAppearance(const PanelAppearance& appearance) = 0;
    // Runs the animation from now; the content rests at its end values afterwards.
    virtual void animateAppearance(const VisibilityAnimation& animation) = 0;

    virtual bool isLeftMouseButtonDown() const = 0;
    // `willMoveByUser` runs when the user starts to drag the window, `didMove` after every move
    // of the window, by the user or by the program. Empty functions stop the calls.
    virtual void observeMoves(std::function<void()> willMoveByUser, std::function<void()> didMove) = 0;
    // Whether the window has the keyboard focus.
    virtual bool isKeyWindow() const { return isVisible(); }
    // `didResignKey` runs each time the window loses the keyboard focus; an empty function stops it.
    virtual void observeKey(std::function<void()> didResignKey) { (void)didResignKey; }
    // `keyPressed` sees every key press before the focused item, with the state of the text field
    // that has the focus (`routing` and `inFileResults` are left to the panel); true consumes it.
    using KeyObserver = std::function<bool(const QKeyEvent&, const PanelKeyRouter::Focus&)>;
    virtual void observeKeyPresses(KeyObserver keyPressed) { (void)keyPressed; }
};

} // namespace kivo
