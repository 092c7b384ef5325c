#pragma once
// Keeps Qt's clipboard in this process from following other programs' copies. Qt answers each
// selection-owner notice by letting every text field ask whether it can paste, which reads the
// new owner's data on the GUI thread and waits up to 5 s for an owner that never answers. The
// app learns of copies from its reader process instead; Qt still serves our own writes.
#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

namespace kivo {

class X11SelectionNoticeFilter final : public QAbstractNativeEventFilter {
public:
    // `connection` is the one Qt reads events from.
    explicit X11SelectionNoticeFilter(xcb_connection_t* connection);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Called for each notice that the CLIPBOARD selection changed hands.
    std::function<void()> onClipboardNotice = [] {};

private:
    std::uint8_t noticeType_ = 0;  // none without the XFIXES extension
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
};

} // namespace kivo
