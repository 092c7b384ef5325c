#pragma once
// The X server's key map as the xcb backends need it at one moment: the keycodes that produce a
// keysym, and which keys and lock keys sit on which modifier bits. Read afresh for each use, so
// a layout switch in between is picked up.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kivo {

class XcbKeymap {
public:
    explicit XcbKeymap(xcb_connection_t* connection);

    // Every keycode that has this keysym at any level of any group, those that have it at a
    // lower level first; empty when none has.
    std::vector<xcb_keycode_t> keycodes(std::uint32_t keysym) const;

    // The modifier bits of Caps Lock, Num Lock and Scroll Lock, each present only when the
    // server binds that lock to a bit. Their on/off state must not change what a hot key is.
    std::vector<std::uint16_t> lockMasks() const;

    // The keycodes bound to the modifier bit `mask` (one of the eight core masks).
    std::vector<xcb_keycode_t> modifierKeys(std::uint16_t mask) const;

private:
    std::uint16_t maskOfKeysym(std::uint32_t keysym) const;

    xcb_keycode_t minKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<std::uint32_t> keysyms_;  // per keycode from minKeycode_, keysymsPerKeycode_ each
    std::array<std::vector<xcb_keycode_t>, 8> modifierKeys_;
};

} // namespace kivo
