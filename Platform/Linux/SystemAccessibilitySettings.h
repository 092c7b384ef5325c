#pragma once
// The desktop's accessibility preferences. KIVO_REDUCE_MOTION and KIVO_REDUCE_TRANSPARENCY
// ("1" or "0") decide first; without them the answer is no, because Qt offers neither setting
// and asking the desktop's settings daemon on every frame is far too slow.
#include "Platform/AccessibilitySettings.h"

#include <functional>
#include <optional>
#include <string>

namespace kivo {

class SystemAccessibilitySettings final : public AccessibilitySettings {
public:
    // The value of an environment variable, or none when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    SystemAccessibilitySettings();  // the process environment
    explicit SystemAccessibilitySettings(Environment environment);

    bool reduceMotion() const override;
    bool reduceTransparency() const override;

    // "1" is on and "0" off; any other value, or none, does not decide.
    static std::optional<bool> overrideValue(const std::optional<std::string>& value);

private:
    bool read(const char* name) const;

    Environment environment_;
};

} // namespace kivo
