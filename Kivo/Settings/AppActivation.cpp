/*
 * Turns the two open flags into the activation policy, calling setPolicy only when the current
 * policy differs.
 */
#include "Kivo/Settings/AppActivation.h"

namespace kivo {

using Policy = ActivationPolicy::Policy;

void AppActivation::refresh() {
    const Policy wanted = companionIsOpen_ || updateIsOpen_ ? Policy::regular : Policy::accessory;
    if (policy_.policy() != wanted) policy_.setPolicy(wanted);
}

void AppActivation::becomeRegular() {
    if (policy_.policy() != Policy::regular) policy_.setPolicy(Policy::regular);
}

void AppActivation::updateWillShow() {
    updateIsOpen_ = true;
    becomeRegular();
    activate();
}

void AppActivation::updateDidEnd() {
    // Clearing the flag first lets refresh fall back to accessory unless the settings window is
    // still open.
    updateIsOpen_ = false;
    refresh();
}

} // namespace kivo
