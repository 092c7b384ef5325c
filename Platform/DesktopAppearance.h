#pragma once
// The desktop's light or dark appearance, read and switched through the desktop's own means.
// Blocking: called on the worker thread that delivers the launcher's Apple events.
#include <optional>
#include <string>
#include <variant>

namespace kivo {

class DesktopAppearance {
public:
    // Whether the desktop is dark now, or why that cannot be told.
    using Reading = std::variant<bool, std::string>;

    virtual ~DesktopAppearance() = default;
    virtual Reading isDark() = 0;
    // None once the desktop has switched (or already was so); else why not, e.g.
    // "gsettings is not installed".
    virtual std::optional<std::string> setDark(bool dark) = 0;
};

} // namespace kivo
