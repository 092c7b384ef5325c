#include "KivoCore/Preferences/LauncherShortcut.h"

#include "Platform/Hash.h"

#include <algorithm>

namespace kivo {

std::optional<LauncherShortcut> LauncherShortcut::make(std::int64_t keyCode, std::int64_t modifiers) {
    // Range-checked on the wide value so that a stored 2^32 + 49 never narrows into Space.
    if (keyCode < 0 || keyCode > maximumKeyCode) return std::nullopt;
    if (std::ranges::find(refusedKeyCodes, keyCode) != refusedKeyCodes.end()) return std::nullopt;
    if ((modifiers & requiredModifiers) == 0) return std::nullopt;
    return LauncherShortcut(static_cast<int>(keyCode), static_cast<int>(modifiers & allowedModifiers));
}

LauncherShortcut LauncherShortcut::launcherDefault() {
    static const LauncherShortcut shortcut = *make(49, command);
    return shortcut;
}

LauncherShortcut LauncherShortcut::clipboardDefault() {
    // Command-Shift-V would land on Ctrl+Shift+V, the paste key of Linux terminals; Control-Shift-V
    // is Super+Shift+V, which no common desktop or terminal binds.
    static const LauncherShortcut shortcut = *make(9, control | shift);
    return shortcut;
}

LauncherShortcut::StoredForm LauncherShortcut::storedForm() const {
    return {{"keyCode", keyCode_}, {"modifiers", modifiers_}};
}

std::optional<LauncherShortcut> LauncherShortcut::fromStoredForm(const StoredForm& stored) {
    auto keyCode = stored.find("keyCode");
    auto modifiers = stored.find("modifiers");
    if (keyCode == stored.end() || modifiers == stored.end()) return std::nullopt;
    return make(keyCode->second, modifiers->second);
}

} // namespace kivo

std::size_t std::hash<kivo::LauncherShortcut>::operator()(const kivo::LauncherShortcut& shortcut) const noexcept {
    std::size_t seed = 0;
    kivo::hashAppend(seed, shortcut.keyCode());
    kivo::hashAppend(seed, shortcut.modifiers());
    return seed;
}
