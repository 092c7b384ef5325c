#pragma once
// Whether the settings window or an update dialog is open, and the rule that turns the two into
// the activation policy: regular while either is open, accessory once both are closed. The
// policy is only set when it differs. Main thread only; the app keeps one.
#include "Kivo/Settings/ActivationPolicy.h"

namespace kivo {

class AppActivation {
public:
    explicit AppActivation(ActivationPolicy& policy) : policy_(policy) {}

    bool companionIsOpen() const { return companionIsOpen_; }
    bool updateIsOpen() const { return updateIsOpen_; }
    void setCompanionIsOpen(bool open) { companionIsOpen_ = open; }

    // Applies the rule to the current flags.
    void refresh();
    // Switches to regular when the policy is not already regular, whatever the flags say.
    void becomeRegular();
    void activate() { policy_.activateIgnoringOtherApps(); }

    // The update dialog is about to show: regular, and in front.
    void updateWillShow();
    // The update session ended: the rule decides again.
    void updateDidEnd();

    ActivationPolicy& policy() { return policy_; }

private:
    ActivationPolicy& policy_;
    bool companionIsOpen_ = false;
    bool updateIsOpen_ = false;
};

} // namespace kivo
