#pragma once
// The Linux activation policy. A Linux desktop has no Dock and no per-application menu bar, so
// the policy changes nothing on screen: it is kept, so the rule that follows the settings window
// and the update dialog stays observable, and activation is left to the window being raised.
// Starts accessory, as Kivo lives in the tray.
#include "Kivo/Settings/ActivationPolicy.h"

namespace kivo {

class RecordedActivationPolicy : public ActivationPolicy {
public:
    Policy policy() const override { return policy_; }
    void setPolicy(Policy policy) override {
        policy_ = policy;
        ++changes_;
    }
    void activateIgnoringOtherApps() override { ++activations_; }

    // How often the policy was set, and the application activated.
    int changes() const { return changes_; }
    int activations() const { return activations_; }

private:
    Policy policy_ = Policy::accessory;
    int changes_ = 0;
    int activations_ = 0;
};

} // namespace kivo
