#pragma once
// Hands the X events Qt reads on its own connection to a showing watch of one of Qt's windows,
// and marks its frames there. It never keeps an event from Qt.
#include "Platform/Linux/X11ShowingWatch.h"
#include "Platform/Qt/WindowShowingWatch.h"

#include <QAbstractNativeEventFilter>

namespace kivo {

class X11ShowingFilter final : public QAbstractNativeEventFilter, public WindowShowingWatch {
public:
    // Installed on the application at once, removed when the filter goes. `connection` is Qt's;
    // it and `serverTime` must outlive the filter.
    X11ShowingFilter(xcb_connection_t* connection, WId window, X11ServerTime& serverTime,
                     std::function<void(Clock::TimePoint)> shown);
    ~X11ShowingFilter() override;
    X11ShowingFilter(const X11ShowingFilter&) = delete;
    X11ShowingFilter& operator=(const X11ShowingFilter&) = delete;

    void showing() override { watch_.showing(); }
    void framePresented() override { watch_.framePresented(); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11ShowingWatch watch_;
};

} // namespace kivo
