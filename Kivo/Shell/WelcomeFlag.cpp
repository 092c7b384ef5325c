/*
 * Decides whether this launch's welcome is due, using one boolean in user defaults.
 */
#include "Kivo/Shell/WelcomeFlag.h"

namespace kivo {

bool WelcomeFlag::takeDue(UserDefaults& defaults, bool requested) {
    const bool due = requested || !defaults.boolean(defaultsKey).value_or(false);
    defaults.set(defaultsKey, true);
    return due;
}

} // namespace kivo
