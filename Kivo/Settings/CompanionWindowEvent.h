#pragma once
// What happens to the app and the settings window that a page may follow: the page coming on
// screen and leaving it, the app and the window gaining and losing the keyboard, the window
// closing and going to the task bar, and the keyboard layout changing.
namespace kivo {

enum class CompanionWindowEvent {
    pageAppeared,
    pageDisappeared,
    appDidBecomeActive,
    appDidResignActive,
    windowDidBecomeKey,
    windowDidResignKey,
    windowWillClose,
    windowDidMiniaturize,
    keyboardLayoutChanged,
};

} // namespace kivo
