#pragma once
// When one window came on screen after each mapping, in the engine's clock, however late the
// program handles the events: the first frame that shows it, drawn once the server exposed it, as
// the server stamps a mark the program puts on the window right after the frame. A window manager maps the
// window in its frame only when it gets round to it, and the program may be slow to draw: the
// user sees the window only once both are done.
#include "Platform/Linux/X11ServerTime.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace kivo {

class X11ShowingWatch {
public:
    // Events of `window` must reach handleEvent in the order the server sent them, with those of
    // its structure, exposure and properties selected, as Qt selects them for its windows; every
    // stamped event on the connection helps tell the server's clock. `connection` and
    // `serverTime` must outlive the watch. The calls come on one thread.
    X11ShowingWatch(xcb_connection_t* connection, xcb_window_t window, X11ServerTime& serverTime,
                    std::function<void(Clock::TimePoint shownAt)> shown);

    // The program is about to map the window again: a mark of an earlier mapping that has not
    // been read yet must not count for this one.
    void showing() { state_ = State::unmapped; }
    // The program drew a frame that shows the window and handed it to the server.
    void framePresented();
    void handleEvent(const xcb_generic_event_t* event);

    // The server's stamp of an event that carries one; none for others.
    static std::optional<std::uint32_t> stampOf(const xcb_generic_event_t* event);

private:
    enum class State { unmapped, mapped, exposed, told };
    xcb_connection_t* connection_;
    xcb_window_t window_;
    X11ServerTime& serverTime_;
    std::function<void(Clock::TimePoint)> shown_;
    xcb_atom_t markAtom_;
    State state_ = State::unmapped;
};

} // namespace kivo
