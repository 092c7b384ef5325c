#pragma once
// Hands the X events Qt reads on its own connection to the active-window watch, which selected
// them there. It never keeps an event from Qt.
#include "Platform/Linux/X11ActiveWindowWatch.h"

#include <QAbstractNativeEventFilter>

namespace kivo {

class X11ActiveWindowFilter final : public QAbstractNativeEventFilter {
public:
    // The watch must outlive the filter's installation.
    explicit X11ActiveWindowFilter(X11ActiveWindowWatch& watch) : watch_(watch) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11ActiveWindowWatch& watch_;
};

} // namespace kivo
