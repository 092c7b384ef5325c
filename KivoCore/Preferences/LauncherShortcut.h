#pragma once
// One global keyboard shortcut as a virtual key code plus a Carbon modifier mask; only
// combinations that can work as a global hot key can be made.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kivo {

class LauncherShortcut {
public:
    static constexpr int command = 0x100;
    static constexpr int shift = 0x200;
    static constexpr int option = 0x800;
    static constexpr int control = 0x1000;
    // Shift alone is not enough: a Shift-only chord would steal ordinary typing.
    static constexpr int requiredModifiers = command | option | control;  // 6400
    static constexpr int allowedModifiers = command | shift | option | control;  // 6912
    static constexpr int maximumKeyCode = 127;
    // Escape, the modifier keys themselves, Caps Lock and Function cannot be a shortcut's main key.
    static constexpr std::array<int, 11> refusedKeyCodes{53, 55, 54, 56, 60, 58, 61, 59, 62, 57, 63};

    // Absent when the pair cannot be a shortcut; accepted modifiers lose every bit outside
    // allowedModifiers (Caps Lock among them).
    static std::optional<LauncherShortcut> make(std::int64_t keyCode, std::int64_t modifiers);

    // Command-Space, which opens the launcher (`default` is taken by the language).
    static LauncherShortcut launcherDefault();
    // Control-Shift-V (Super+Shift+V on Linux), which opens the clipboard history.
    static LauncherShortcut clipboardDefault();

    int keyCode() const { return keyCode_; }
    int modifiers() const { return modifiers_; }

    // The user-defaults form: exactly the keys "keyCode" and "modifiers".
    using StoredForm = std::map<std::string, std::int64_t>;
    StoredForm storedForm() const;
    // Absent when a key is missing or the stored pair is refused; other keys are ignored.
    static std::optional<LauncherShortcut> fromStoredForm(const StoredForm& stored);

    friend bool operator==(const LauncherShortcut&, const LauncherShortcut&) = default;

private:
    LauncherShortcut(int keyCode, int modifiers) : keyCode_(keyCode), modifiers_(modifiers) {}

    int keyCode_;
    int modifiers_;
};

} // namespace kivo

template <>
struct std::hash<kivo::LauncherShortcut> {
    std::size_t operator()(const kivo::LauncherShortcut& shortcut) const noexcept;
};
