#pragma once
// A display test whose second client takes the window manager's part: it is handed every map
// request of Qt's windows and decides when each window shows and what has the focus.
#include "tests/PlatformX11/X11Session.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kivo::testing {

class WindowManagerPart : public X11Session {
protected:
    // Takes the window manager's part; false when a window manager already runs.
    bool manageWindows() {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* error =
            xcb_request_check(other, xcb_change_window_attributes_checked(other, root, XCB_CW_EVENT_MASK, &mask));
        std::free(error);
        return error == nullptr;
    }

    // The window the next map request asks to show.
    xcb_window_t nextMapRequest() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::patienceMilliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
                const bool mapRequest = (event->response_type & 0x7f) == XCB_MAP_REQUEST;
                const xcb_window_t window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
                std::free(event);
                if (mapRequest) return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return XCB_WINDOW_NONE;
    }
};

} // namespace kivo::testing
