#pragma once
// Key names from an xkbcommon keymap: the X server's current one, or one built from layout
// names. A key code stands for the US keysym at its position, as hot keys do, so the name is
// what the current layout prints unshifted on the key that produces that keysym.
#include "Platform/KeyboardLayout.h"

#include <xcb/xcb.h>

#include <future>
#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace kivo {

class XkbKeyboardLayout final : public KeyboardLayout {
public:
    // The server's keymap and active group, read through `connection`, which must outlive
    // this; null when the server has no usable keyboard extension. The keymap is read on a
    // thread of its own, as reading and compiling it takes a launch several milliseconds; the
    // first name asked for waits for it. Should the server's keymap not load, a US one is used.
    static std::unique_ptr<XkbKeyboardLayout> fromConnection(xcb_connection_t* connection);
    // A keymap built from the rules' names, as the system's keyboard data files describe it;
    // null when those names give none.
    static std::unique_ptr<XkbKeyboardLayout> fromNames(const char* layout = "us", const char* variant = "");
    ~XkbKeyboardLayout() override;

    // Reads the server's keymap and active group again, after the user switched layouts. False
    // (keeping the old keymap) when that fails or this keymap was built from names.
    bool refresh();

protected:
    std::optional<std::string> character(int keyCode) const override;

private:
    struct Deleter {
        void operator()(xkb_context* context) const;
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };

    XkbKeyboardLayout(std::unique_ptr<xkb_context, Deleter> context, xcb_connection_t* connection);
    bool load();
    // Takes the keymap the thread read, once.
    void waitForKeymap() const;

    std::unique_ptr<xkb_context, Deleter> context_;
    std::unique_ptr<xkb_keymap, Deleter> keymap_;
    std::unique_ptr<xkb_state, Deleter> state_;
    xcb_connection_t* connection_ = nullptr;
    std::int32_t device_ = -1;
    mutable std::future<void> loading_;
};

} // namespace kivo
