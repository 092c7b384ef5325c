#include "Platform/Linux/XTestEventPoster.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XcbKeymap.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kivo {
namespace {

bool isDown(const xcb_query_keymap_reply_t& keys, xcb_keycode_t keycode) {
    return keys.keys[keycode / 8] & (1u << (keycode % 8));
}

} // namespace

std::unique_ptr<XTestEventPoster> XTestEventPoster::open(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XTestEventPoster>(new XTestEventPoster(connection, true));
}

XTestEventPoster::~XTestEventPoster() {
    if (ownsConnection_) xcb_disconnect(connection_);
}

void XTestEventPoster::fake(std::uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(connection_, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

bool XTestEventPoster::postKeystroke(int keyCode, int carbonModifiers) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!xtest || !xtest->present) return false;
    const auto keysym = keycodes::keysym(keyCode);
    if (!keysym) return false;
    const XcbKeymap keymap(connection_);
    const auto keys = keymap.keycodes(*keysym);
    if (keys.empty()) return false;

    std::vector<xcb_keycode_t> modifierKeys;
    const std::uint16_t wanted = keycodes::x11Modifiers(carbonModifiers);
    for (int bit = 0; bit < 8; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        if (!(wanted & mask)) continue;
        const auto codes = keymap.modifierKeys(mask);
        if (codes.empty()) return false;
        modifierKeys.push_back(codes.front());
    }

    // The lock keys only toggle, so they stay as they are; every other modifier key still held
    // (the user's fingers on the hot key, say) is let go.
    auto* held = xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
    if (held) {
        const auto locks = keymap.lockMasks();
        for (int bit = 0; bit < 8; ++bit) {
            const auto mask = static_cast<std::uint16_t>(1u << bit);
            if (std::ranges::find(locks, mask) != locks.end()) continue;
            for (xcb_keycode_t code : keymap.modifierKeys(mask))
                if (isDown(*held, code)) fake(XCB_KEY_RELEASE, code);
        }
        std::free(held);
    }

    for (xcb_keycode_t code : modifierKeys) fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_PRESS, keys.front());
    fake(XCB_KEY_RELEASE, keys.front());
    for (auto code = modifierKeys.rbegin(); code != modifierKeys.rend(); ++code) fake(XCB_KEY_RELEASE, *code);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return !xcb_connection_has_error(connection_);
}

} // namespace kivo
