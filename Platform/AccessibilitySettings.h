#pragma once
// The desktop's accessibility preferences that change how the panel moves and looks. Read on
// every call, so a change applies at the next show or frame without a restart.
namespace kivo {

class AccessibilitySettings {
public:
    virtual ~AccessibilitySettings() = default;
    virtual bool reduceMotion() const = 0;
    virtual bool reduceTransparency() const = 0;
};

} // namespace kivo
