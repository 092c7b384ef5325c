#include "Platform/Linux/X11ShowingWatch.h"

#include "Platform/Linux/XcbReply.h"

namespace kivo {

X11ShowingWatch::X11ShowingWatch(xcb_connection_t* connection, xcb_window_t window, X11ServerTime& serverTime,
                                 std::function<void(Clock::TimePoint)> shown)
    : connection_(connection),
      window_(window),
      serverTime_(serverTime),
      shown_(std::move(shown)),
      markAtom_(xcbAtom(connection, "_KIVO_FRAME_SHOWN", AtomLookup::created)) {}

void X11ShowingWatch::framePresented() {
    // A frame drawn before the server exposed the window (inside a frame the window manager has
    // not shown yet) was never seen.
    if (state_ != State::exposed || markAtom_ == XCB_ATOM_NONE) return;
    // Appending nothing changes nothing, but the server still tells of the change, with its time;
    // it handles the mark after the frame.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, markAtom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection_);
}

std::optional<std::uint32_t> X11ShowingWatch::stampOf(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        // These share the key event's layout up to the time.
        return reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
    case XCB_SELECTION_CLEAR:
        return reinterpret_cast<const xcb_selection_clear_event_t*>(event)->time;
    case XCB_SELECTION_REQUEST:
        return reinterpret_cast<const xcb_selection_request_event_t*>(event)->time;
    case XCB_SELECTION_NOTIFY:
        return reinterpret_cast<const xcb_selection_notify_event_t*>(event)->time;
    default:
        return std::nullopt;
    }
}

void X11ShowingWatch::handleEvent(const xcb_generic_event_t* event) {
    const auto type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY && reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == window_) {
        state_ = State::mapped;
        return;
    }
    if (type == XCB_UNMAP_NOTIFY && reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == window_) {
        state_ = State::unmapped;
        return;
    }
    // Mapped inside a window manager's frame, the window is on screen only once the frame is:
    // the server exposes it then.
    if (type == XCB_EXPOSE && state_ == State::mapped &&
        reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_) {
        state_ = State::exposed;
        return;
    }
    const std::optional<std::uint32_t> stamp = stampOf(event);
    // Sent events carry whatever time their sender chose.
    if (!stamp || (event->response_type & 0x80) != 0) return;
    const Clock::TimePoint at = serverTime_.happenedAt(*stamp);
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (type != XCB_PROPERTY_NOTIFY || property->window != window_ || property->atom != markAtom_ ||
        state_ != State::exposed)
        return;
    state_ = State::told;
    if (shown_) shown_(at);
}

} // namespace kivo
