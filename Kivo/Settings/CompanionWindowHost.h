#pragma once
// The desktop window that shows the settings: a normal decorated window of fixed size that
// hosts CompanionView. The real one is QuickCompanionWindow; tests record the calls.
#include "Kivo/Keys/KeyEvent.h"
#include "Kivo/Settings/CompanionWindowEvent.h"

#include <functional>

namespace kivo {

class CompanionWindowHost {
public:
    virtual ~CompanionWindowHost() = default;

    virtual bool isVisible() const = 0;
    virtual bool isMiniaturized() const = 0;
    virtual void deminiaturize() = 0;
    // Raises the window and gives it the keyboard.
    virtual void makeKeyAndOrderFront() = 0;
    // Hides the window; it stays, with its content, for the next showing.
    virtual void orderOut() = 0;

    // Set by the window's owner: the title bar's close button was used.
    std::function<void()> onCloseRequested = [] {};
    // A key pressed in the window; true when it was handled and goes no further.
    std::function<bool(const KeyEvent&)> onKeyPress = [](const KeyEvent&) { return false; };
    // The app or the window gained or lost the keyboard, the window went to the task bar, or
    // the keyboard layout changed.
    std::function<void(CompanionWindowEvent)> onEvent = [](CompanionWindowEvent) {};
};

} // namespace kivo
