#pragma once
// What the launcher panel's QML content is given beside the window itself: the models it shows,
// the engine set-up they need, the reduce-motion setting and where its height requests go.
#include "Platform/AccessibilitySettings.h"
#include "Platform/Qt/WindowFocusEvent.h"
#include "Platform/Qt/WindowFocusReturn.h"
#include "Platform/Qt/WindowShowingWatch.h"

#include <QPointF>
#include <QVariantMap>
#include <QWindow>
#include <functional>
#include <memory>

class QQmlEngine;

namespace kivo {

struct PanelContent {
    // Initial properties of the QML root beside "panel", such as the launcher's models.
    QVariantMap properties;
    // Runs on the window's engine before the content loads: registers image providers.
    std::function<void(QQmlEngine&)> prepareEngine;
    // None: motion is never reduced. Must outlive the window.
    const AccessibilitySettings* accessibility = nullptr;
    // Whether a compositing manager blends the window with the desktop, asked at each showing.
    // None: one always does.
    std::function<bool()> compositing = {};
    // Tells `changed` what the window system says of the native window's keyboard focus, for as
    // long as the returned object lives. None: every focus loss Qt reports is the panel's own.
    std::function<std::shared_ptr<void>(WId window, std::function<void(WindowFocusEvent)> changed)> watchFocus = {};
    // Whether the window system has the native window hold the keyboard focus now; asked as a
    // window still on screen is shown again. None: it holds it as long as the focus watch says.
    std::function<bool(WId window)> holdsFocus = {};
    // Notes the window with the keyboard focus as the native window shows from hidden, to hand the
    // focus back to it as the panel starts to hide. None: it gets it once the window has gone.
    WindowFocusReturn::Factory noteFocus = {};
    // Tells when each showing of the native window reached the screen, as the window system tells
    // it. None: it is there once Qt exposes it, as the program hears of it.
    WindowShowingWatch::Factory watchShowing = {};
    // Hands the window to the window manager to be moved by the pointer, as from `press`, where the
    // button went down in it; false where no window manager moves windows. None: Qt's request,
    // which moves it as from where the pointer is by then.
    std::function<bool(QWindow& window, QPointF press)> startWindowMove = {};
    // The content asks for a new content height (without the margins), and whether to animate.
    std::function<void(double height, bool animated)> onHeightChange;
};

} // namespace kivo
