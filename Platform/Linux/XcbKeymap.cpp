#include "Platform/Linux/XcbKeymap.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XcbReply.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace kivo {

XcbKeymap::XcbKeymap(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto mappingCookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
    auto modifierCookie = xcb_get_modifier_mapping(connection);

    if (XcbReply<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(connection, mappingCookie, nullptr)}) {
        keysymsPerKeycode_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }
    if (XcbReply<xcb_get_modifier_mapping_reply_t> modifiers{xcb_get_modifier_mapping_reply(connection, modifierCookie, nullptr)}) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        for (int bit = 0; bit < 8; ++bit)
            for (int i = 0; i < perModifier; ++i)
                if (const xcb_keycode_t code = codes[bit * perModifier + i]; code != 0) modifierKeys_[bit].push_back(code);
    }
}

std::vector<xcb_keycode_t> XcbKeymap::keycodes(std::uint32_t keysym) const {
    std::vector<xcb_keycode_t> result;
    if (keysymsPerKeycode_ == 0 || keysym == 0) return result;
    // Level by level, so a key that has the keysym unshifted comes first.
    for (int column = 0; column < keysymsPerKeycode_; ++column) {
        for (std::size_t i = column; i < keysyms_.size(); i += keysymsPerKeycode_) {
            if (keysyms_[i] != keysym) continue;
            const auto code = static_cast<xcb_keycode_t>(minKeycode_ + i / keysymsPerKeycode_);
            if (std::ranges::find(result, code) == result.end()) result.push_back(code);
        }
    }
    return result;
}

std::uint16_t XcbKeymap::maskOfKeysym(std::uint32_t keysym) const {
    const auto codes = keycodes(keysym);
    for (int bit = 0; bit < 8; ++bit)
        for (xcb_keycode_t code : modifierKeys_[bit])
            if (std::ranges::find(codes, code) != codes.end()) return static_cast<std::uint16_t>(1u << bit);
    return 0;
}

std::vector<std::uint16_t> XcbKeymap::lockMasks() const {
    std::vector<std::uint16_t> masks{keycodes::lockMask};
    for (std::uint32_t keysym : {XKB_KEY_Num_Lock, XKB_KEY_Scroll_Lock}) {
        const std::uint16_t mask = maskOfKeysym(keysym);
        if (mask != 0 && std::ranges::find(masks, mask) == masks.end()) masks.push_back(mask);
    }
    return masks;
}

std::vector<xcb_keycode_t> XcbKeymap::modifierKeys(std::uint16_t mask) const {
    for (int bit = 0; bit < 8; ++bit)
        if (mask == (1u << bit)) return modifierKeys_[bit];
    return {};
}

} // namespace kivo
