#pragma once
// The clipboard reader process: watches the desktop clipboard (CLIPBOARD, never PRIMARY) and
// writes every change as a frame to its standard output, with the owner it came from and only the
// formats the history can keep. It lives apart from the app so that an owner that answers slowly,
// or not at all, stalls only this process, which the app then replaces.
#include "Platform/Linux/X11/ClipboardReaderFrame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>

namespace kivo {

class ClipboardReader final : public QObject {
public:
    static constexpr int readDeadlineMs = 5000;
    static constexpr int minimumGapMs = 100;  // one owner gets at most ten reads a second

    // Writes frames to the file descriptor; reads through the application's X connection.
    ClipboardReader(int output, xcb_connection_t* connection);

    // Reports what the clipboard holds now, unless told to wait for the next change.
    void start(bool readCurrent = true);
    // Says that it is there, when the app asks; a read under way answers for itself when it ends.
    void answer();

private:
    struct Owner {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::int32_t pid = 0;
        std::string instance;
        std::string className;
    };
    void changed();
    void read();
    void recheck(int remaining);
    Owner owner() const;
    xcb_window_t ownerWindow() const;
    void send(const ClipboardReaderFrame& frame);

    int output_;
    xcb_connection_t* connection_;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::uint64_t serial_ = 0;
    QTimer pending_;
    QElapsedTimer sinceRead_;
    xcb_window_t lastOwner_ = XCB_WINDOW_NONE;
    bool reading_ = false;
};

} // namespace kivo
