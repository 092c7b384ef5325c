#pragma once
// Pressing another app's menu item without leaving that app unable to take input. The ATK bridge
// (GTK 3, and the browsers and office suites built on ATK) runs an action inside its dispatch of
// the bus message, so an item that opens a modal dialog runs the dialog's loop there; the next
// message the bridge must dispatch (a read, the answer to its own key-event notice) then waits
// forever on the dispatch lock its own caller holds. Those apps are reached through the keys
// that open the item instead. Qt's and GTK 4's bridges go on answering meanwhile and take the
// action itself. Every call here expects the session lock to be held.
#include "Platform/Linux/AppKeyboard.h"
#include "Platform/Linux/Atspi/AtspiCalls.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo::atspi {

// Whether the item's app may run the item's action while a message of ours is being dispatched.
bool takesActionsSafely(AtspiAccessible* item);
// The item's first key binding as the toolkit reports it; none without one.
std::optional<std::string> keyBindingText(AtspiAccessible* item);
// The keys that reach the item from its window: its accelerator, else its mnemonic path when each
// letter on it is the only one of its menu and the menu bar is on screen.
std::optional<std::vector<AppKeyboard::Chord>> keyRoute(AtspiAccessible* item);
// Sends the item's press action and does not wait for the app to finish it; false when it could
// not be sent.
bool sendPress(AtspiAccessible* item);

} // namespace kivo::atspi
