#pragma once
// Names keys for shortcut texts: glyphs and words for the keys that have them, F1 to F20, then
// what the keyboard layout prints on the key, upper-cased, else "Key " and the key code.
#include <optional>
#include <string>

namespace kivo {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // `keyCode` is a Mac virtual key code.
    std::string keyName(int keyCode) const;

protected:
    // The layout's unshifted character for the key; none when it has no printable one.
    virtual std::optional<std::string> character(int keyCode) const = 0;
};

} // namespace kivo
