#pragma once
// A display test whose second client takes the window manager's part: it is handed every map
// request of Qt's windows and decides when each window shows and what has the focus.
#include "tests/PlatformX11/X11Session.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace kivo::testing {

class WindowManagerPart : public X11Session {
protected:
    using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

    // Takes the window manager's part; false when a window manager already runs.
    bool manageWindows() {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* error =
            xcb_request_check(other, xcb_change_window_attributes_checked(other, root, XCB_CW_EVENT_MASK, &mask));
        std::free(error);
        return error == nullptr;
    }

    // The next event that `wanted` takes, the others before it dropped; none within the patience.
    // `meanwhile` runs between looks, to let Qt handle its own events where the test needs it.
    Event nextEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                    const std::function<void()>& meanwhile = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
                Event owned(event, &std::free);
                if (wanted(*event)) return owned;
            }
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Event(nullptr, &std::free);
    }

    // The window the next map request asks to show.
    xcb_window_t nextMapRequest() {
        const Event event = nextEvent([](const xcb_generic_event_t& event) {
            return (event.response_type & 0x7f) == XCB_MAP_REQUEST;
        });
        return event ? reinterpret_cast<const xcb_map_request_event_t*>(event.get())->window : xcb_window_t{XCB_WINDOW_NONE};
    }
};

} // namespace kivo::testing
