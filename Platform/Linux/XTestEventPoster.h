#pragma once
// Keystrokes through the XTest extension, as if typed on the keyboard: the keys that carry
// the modifiers are pressed around the key, after any modifier key still down is let go.
#include "Platform/EventPoster.h"

#include <xcb/xcb.h>

#include <memory>

namespace kivo {

class XTestEventPoster final : public EventPoster {
public:
    // Posts through `connection`, which stays the caller's and must outlive this.
    explicit XTestEventPoster(xcb_connection_t* connection) : connection_(connection) {}
    // A connection of its own to `display` ($DISPLAY when null); null when it cannot be opened.
    static std::unique_ptr<XTestEventPoster> open(const char* display = nullptr);
    ~XTestEventPoster() override;

    XTestEventPoster(const XTestEventPoster&) = delete;
    XTestEventPoster& operator=(const XTestEventPoster&) = delete;

    // False without XTest, or when the current layout has no key for the key code or a modifier.
    // Returns once the server has carried the keystroke out.
    bool postKeystroke(int keyCode, int carbonModifiers) override;

private:
    XTestEventPoster(xcb_connection_t* connection, bool ownsConnection)
        : connection_(connection), ownsConnection_(ownsConnection) {}
    void fake(std::uint8_t type, xcb_keycode_t keycode);

    xcb_connection_t* connection_;
    bool ownsConnection_ = false;
};

} // namespace kivo
