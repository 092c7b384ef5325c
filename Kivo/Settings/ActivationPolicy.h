#pragma once
// The application's activation policy: regular while it has a window the user works in (the
// settings window, an update dialog), accessory otherwise, and the act of bringing the
// application forward. The desktop backend is RecordedActivationPolicy.
namespace kivo {

class ActivationPolicy {
public:
    enum class Policy { regular, accessory };

    virtual ~ActivationPolicy() = default;
    virtual Policy policy() const = 0;
    virtual void setPolicy(Policy policy) = 0;
    // Brings the application to the front even while another app is active.
    virtual void activateIgnoringOtherApps() = 0;
};

} // namespace kivo
