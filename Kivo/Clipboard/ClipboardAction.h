#pragma once
// The operations a user applies to history entries, in the order menus offer them, with the
// title, symbol and key each shows.
#include <array>
#include <string>
#include <string_view>

namespace kivo {

enum class ClipboardAction { paste, pastePlain, copy, preview, pin, rename, cleanText, saveImage, selectAll, remove };

inline constexpr std::array<ClipboardAction, 10> allClipboardActions{
    ClipboardAction::paste,  ClipboardAction::pastePlain, ClipboardAction::copy,     ClipboardAction::preview,
    ClipboardAction::pin,    ClipboardAction::rename,     ClipboardAction::cleanText, ClipboardAction::saveImage,
    ClipboardAction::selectAll, ClipboardAction::remove};

// `count`: how many entries the action applies to; `pinned`: whether the entry is pinned (pin only).
std::string title(ClipboardAction action, int count, bool pinned);
std::string_view symbol(ClipboardAction action);
// As the menus write it: "Return", "Shift-Return", "Command-C" …
std::string_view shortcut(ClipboardAction action);

} // namespace kivo
