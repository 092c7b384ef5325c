#include "Platform/Linux/XTestAppKeyboard.h"

#include "Platform/Linux/X11ActiveProcess.h"
#include "Platform/Linux/XTestEventPoster.h"

#include <thread>

namespace kivo {

XTestAppKeyboard::~XTestAppKeyboard() {
    if (connection_) xcb_disconnect(connection_);
}

bool XTestAppKeyboard::type(std::int32_t pid, const std::vector<Chord>& chords) {
    std::lock_guard guard(lock_);
    if (connection_ && xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    if (!connection_) {
        connection_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return false;
        }
    }
    // Keys typed while our panel or a third app still has the focus would land there.
    const auto deadline = std::chrono::steady_clock::now() + focusWait;
    while (X11ActiveProcess::focused(connection_) != pid) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XTestEventPoster poster(connection_);
    for (std::size_t at = 0; at < chords.size(); ++at) {
        if (at > 0) std::this_thread::sleep_for(chordPause);
        if (!poster.postKeystroke(chords[at].keyCode, chords[at].modifiers)) return false;
    }
    return true;
}

} // namespace kivo
