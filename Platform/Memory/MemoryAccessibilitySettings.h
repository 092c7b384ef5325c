/*
 * Holds the reduce-motion and reduce-transparency preferences as plain fields that a caller sets
 * directly.
 */
#pragma once
// Accessibility preferences set by the caller, for tests and tools.
#include "Platform/AccessibilitySettings.h"

namespace kivo {

class MemoryAccessibilitySettings final : public AccessibilitySettings {
public:
    // Both default to off; the setters change what the next read returns.
    MemoryAccessibilitySettings(bool reduceMotion = false, bool reduceTransparency = false)
        : reduceMotion_(reduceMotion), reduceTransparency_(reduceTransparency) {}

    bool reduceMotion() const override { return reduceMotion_; }
    bool reduceTransparency() const override { return reduceTransparency_; }
    void setReduceMotion(bool value) { reduceMotion_ = value; }
    void setReduceTransparency(bool value) { reduceTransparency_ = value; }

private:
    bool reduceMotion_;
    bool reduceTransparency_;
};

} // namespace kivo
