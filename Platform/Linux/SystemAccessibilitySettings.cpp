#include "Platform/Linux/SystemAccessibilitySettings.h"

#include <cstdlib>

namespace kivo {

SystemAccessibilitySettings::SystemAccessibilitySettings()
    : SystemAccessibilitySettings([](const char* name) -> std::optional<std::string> {
          const char* value = std::getenv(name);
          if (!value) return std::nullopt;
          return std::string(value);
      }) {}

SystemAccessibilitySettings::SystemAccessibilitySettings(Environment environment)
    : environment_(std::move(environment)) {}

bool SystemAccessibilitySettings::reduceMotion() const { return read("KIVO_REDUCE_MOTION"); }

bool SystemAccessibilitySettings::reduceTransparency() const { return read("KIVO_REDUCE_TRANSPARENCY"); }

std::optional<bool> SystemAccessibilitySettings::overrideValue(const std::optional<std::string>& value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

bool SystemAccessibilitySettings::read(const char* name) const {
    return overrideValue(environment_(name)).value_or(false);
}

} // namespace kivo
