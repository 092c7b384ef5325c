#pragma once
// Tells what the X server says of one window's keyboard focus, from the events Qt reads on its
// own connection; it never keeps an event from Qt. Qt reports a window's focus loss only a
// moment after the server does, no gain for a window it still counts as active, and a window
// manager's grab as a loss, so its own events cannot tell which showing a loss belongs to, nor
// a move of the window from a change of focus.
#include "Platform/Qt/WindowFocusEvent.h"

#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <functional>
#include <memory>

namespace kivo {

class X11FocusFilter final : public QAbstractNativeEventFilter {
public:
    // Installed on the application at once, removed when the filter goes.
    X11FocusFilter(WId window, std::function<void(WindowFocusEvent)> changed);
    ~X11FocusFilter() override;
    X11FocusFilter(const X11FocusFilter&) = delete;
    X11FocusFilter& operator=(const X11FocusFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A watch of `window` that lasts as long as the returned object; the panel's window takes it.
    static std::shared_ptr<void> watch(WId window, std::function<void(WindowFocusEvent)> changed) {
        return std::make_shared<X11FocusFilter>(window, std::move(changed));
    }

    // Whether `window` has the keyboard focus on Qt's connection to the X server now.
    static bool holdsFocus(WId window) { return focusedWindow() == window; }
    // The window with the keyboard focus now, or None or PointerRoot; None without an X server.
    static WId focusedWindow();

private:
    WId window_;
    std::function<void(WindowFocusEvent)> changed_;
};

} // namespace kivo
