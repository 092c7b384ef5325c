#pragma once
// Tells each time the X server gives one window the keyboard focus, from the events Qt reads on
// its own connection; it never keeps an event from Qt. Qt reports a window's focus loss only a
// moment after the server does, and no gain at all for a window it still counts as active, so
// its own events cannot tell which showing of a window a loss belongs to.
#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <functional>
#include <memory>

namespace kivo {

class X11FocusInFilter final : public QAbstractNativeEventFilter {
public:
    // Installed on the application at once, removed when the filter goes.
    X11FocusInFilter(WId window, std::function<void()> focusIn);
    ~X11FocusInFilter() override;
    X11FocusInFilter(const X11FocusInFilter&) = delete;
    X11FocusInFilter& operator=(const X11FocusInFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A watch of `window` that lasts as long as the returned object; the panel's window takes it.
    static std::shared_ptr<void> watch(WId window, std::function<void()> focusIn) {
        return std::make_shared<X11FocusInFilter>(window, std::move(focusIn));
    }

private:
    WId window_;
    std::function<void()> focusIn_;
};

} // namespace kivo
