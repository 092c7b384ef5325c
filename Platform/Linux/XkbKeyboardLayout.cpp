/*
 * Answers key names from an xkbcommon keymap. fromConnection starts a thread that reads the X
 * server's keymap, falling back to a US one built from names. Every reader calls waitForKeymap
 * first, so the thread's results are touched only after it has been joined. character searches the
 * layouts, the active one first, for the key that produces the wanted keysym at its lowest level,
 * then names that key by its level-0 symbol.
 */
#include "Platform/Linux/XkbKeyboardLayout.h"

#include "Platform/KeyCodes.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <vector>

namespace kivo {
namespace {

// xkb_keysym_to_utf8 counts the terminating NUL, so 0 (no text), 1 (empty text) and -1 (too small
// a buffer) all give none.
std::optional<std::string> printable(xkb_keysym_t keysym) {
    char text[16] = {};
    if (xkb_keysym_to_utf8(keysym, text, sizeof text) <= 1) return std::nullopt;
    // Keys such as Escape or Clear map to control characters, which a label cannot show.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x20 || lead == 0x7f) return std::nullopt;
    return std::string(text);
}

} // namespace

// Each overload drops the one reference its unique_ptr holds.
void XkbKeyboardLayout::Deleter::operator()(xkb_context* context) const { xkb_context_unref(context); }
void XkbKeyboardLayout::Deleter::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void XkbKeyboardLayout::Deleter::operator()(xkb_state* state) const { xkb_state_unref(state); }

XkbKeyboardLayout::XkbKeyboardLayout(std::unique_ptr<xkb_context, Deleter> context, xcb_connection_t* connection)
    : context_(std::move(context)), connection_(connection) {}

// Joins a load thread that may still be writing into this object.
XkbKeyboardLayout::~XkbKeyboardLayout() { waitForKeymap(); }

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromConnection(xcb_connection_t* connection) {
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    std::unique_ptr<xkb_context, Deleter> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    if (!context) return nullptr;
    std::unique_ptr<XkbKeyboardLayout> layout(new XkbKeyboardLayout(std::move(context), connection));
    layout->device_ = xkb_x11_get_core_keyboard_device_id(connection);
    // Returning here destroys the layout before any thread exists.
    if (layout->device_ < 0) return nullptr;
    // The thread alone touches the layout until waitForKeymap() has joined it.
    layout->loading_ = std::async(std::launch::async, [target = layout.get()] {
        if (target->load()) return;
        if (auto fallback = fromNames()) {
            target->keymap_ = std::move(fallback->keymap_);
            target->state_ = std::move(fallback->state_);
        }
    });
    return layout;
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const char* layout, const char* variant) {
    std::unique_ptr<xkb_context, Deleter> context{xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)};
    if (!context) return nullptr;
    const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
    std::unique_ptr<xkb_keymap, Deleter> keymap{xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS)};
    if (!keymap) return nullptr;
    std::unique_ptr<XkbKeyboardLayout> result(new XkbKeyboardLayout(std::move(context), nullptr));
    result->state_.reset(xkb_state_new(keymap.get()));
    result->keymap_ = std::move(keymap);
    // A keymap without a state cannot be used, so the result is none.
    return result->state_ ? std::move(result) : nullptr;
}

// future::get leaves the future invalid, so only the first call blocks and later ones return at
// once.
void XkbKeyboardLayout::waitForKeymap() const {
    if (loading_.valid()) loading_.get();
}

bool XkbKeyboardLayout::refresh() {
    waitForKeymap();
    // A layout built from names has no connection to read, so the result is false.
    return connection_ && load();
}

bool XkbKeyboardLayout::load() {
    std::unique_ptr<xkb_keymap, Deleter> keymap{
        xkb_x11_keymap_new_from_device(context_.get(), connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS)};
    if (!keymap) return false;
    std::unique_ptr<xkb_state, Deleter> state{xkb_x11_state_new_from_device(keymap.get(), connection_, device_)};
    if (!state) return false;
    // Both are replaced only after both were created, so a failed read keeps the previous keymap
    // and state.
    keymap_ = std::move(keymap);
    state_ = std::move(state);
    return true;
}

std::optional<std::string> XkbKeyboardLayout::character(int keyCode) const {
    const auto wanted = keycodes::keysym(keyCode);
    if (!wanted) return std::nullopt;
    waitForKeymap();
    if (!keymap_ || !state_) return std::nullopt;

    // The active group first, then the others, as the hot key's grab may find it in any group.
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap_.get());
    // Example: with layouts 0 to 2 and layout 1 active, the order is 1, 0, 2.
    const xkb_layout_index_t active = xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    std::vector<xkb_layout_index_t> order{active};
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout)
        if (layout != active) order.push_back(layout);

    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_.get());
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_.get());
    for (xkb_layout_index_t layout : order) {
        std::optional<xkb_keycode_t> key;
        xkb_level_index_t lowest = 0;
        for (xkb_keycode_t code = first; code <= last; ++code) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_.get(), code, layout);
            // Once a key is found, only lower levels of later keys are checked, so a level-0 match
            // ends the search of this layout and ties keep the lowest key code.
            for (xkb_level_index_t level = 0; level < levels && (!key || level < lowest); ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap_.get(), code, layout, level, &syms);
                if (count == 1 && syms[0] == *wanted) {
                    key = code;
                    lowest = level;
                }
            }
        }
        if (!key) continue;
        const xkb_keysym_t* syms = nullptr;
        // Example: where one key prints '&' unshifted and '1' shifted, a wanted '1' is found at
        // level 1 and labelled '&' from level 0.
        if (xkb_keymap_key_get_syms_by_level(keymap_.get(), *key, layout, 0, &syms) == 1)
            if (auto text = printable(syms[0])) return text;
        // Keypad keys print their digit one level up, where Num Lock puts it.
        return printable(*wanted);
    }
    // None when no layout has a key that produces the keysym.
    return std::nullopt;
}

} // namespace kivo
