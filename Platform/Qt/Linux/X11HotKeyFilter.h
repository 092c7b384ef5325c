#pragma once
// Hands the X events Qt reads on its own connection to the hot-key center: the grabs live on
// Qt's connection, so their presses arrive there and nowhere else.
#include "Platform/Linux/XcbHotKeyCenter.h"

#include <QAbstractNativeEventFilter>

namespace kivo {

class X11HotKeyFilter final : public QAbstractNativeEventFilter {
public:
    // The center must outlive the filter's installation.
    explicit X11HotKeyFilter(XcbHotKeyCenter& center) : center_(center) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    XcbHotKeyCenter& center_;
};

} // namespace kivo
