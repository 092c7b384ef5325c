#pragma once
// What a launch opens once everything is set up: the first that applies of the welcome
// overlay, the clipboard history, the launcher and the launcher's toggle; otherwise nothing, and
// Kivo waits for its shortcut.
#include "Kivo/Shell/LaunchArguments.h"

#include <optional>
#include <string>

namespace kivo {

struct OpeningAction {
    // `toggle` closes a launcher that shows, as the shortcut does, and otherwise opens it.
    enum class Kind { nothing, welcome, clipboard, launcher, toggle };

    Kind kind = Kind::nothing;
    // Typed into the launcher once its command list has loaded; only ever with `launcher`.
    std::optional<std::string> query;

    static OpeningAction choose(bool welcomeDue, const LaunchArguments& arguments);

    friend bool operator==(const OpeningAction&, const OpeningAction&) = default;
};

} // namespace kivo
