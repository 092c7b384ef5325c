#pragma once
// The desktop's accessibility preferences. KIVO_REDUCE_MOTION and KIVO_REDUCE_TRANSPARENCY
// ("1" or "0") decide first; without them the desktop's own switches do (DesktopAccessibility).
// Those are read on a thread of their own at start and again after each change where the
// desktop keeps them, so that a call costs no more than a lock: panels ask at every show. The
// thread sleeps until such a change: a resting app is not woken on a timer. Until the first read
// is in, a call waits for it, at most firstReadWait.
#include "Platform/AccessibilitySettings.h"
#include "Platform/Linux/DesktopAccessibility.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace kivo {

class SystemAccessibilitySettings final : public AccessibilitySettings {
public:
    // The value of an environment variable, or none when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    struct Desktop {
        DesktopAccessibility::Source source;
        // Waits until the source may have changed (true) or the stop is requested (false); none:
        // it is read once.
        std::function<bool(const std::stop_token&)> changed;

        // This session's gsettings (through the launcher, which must outlive the settings),
        // kdeglobals, and the places they are kept in.
        static Desktop ofSession(ProcessLauncher& launcher,
                                 std::function<std::optional<std::string>(const std::string& program)> findProgram);
    };

    static constexpr std::chrono::milliseconds firstReadWait{2000};

    SystemAccessibilitySettings();  // the process environment, no desktop
    explicit SystemAccessibilitySettings(Environment environment, std::optional<Desktop> desktop = std::nullopt);
    ~SystemAccessibilitySettings() override;
    SystemAccessibilitySettings(const SystemAccessibilitySettings&) = delete;
    SystemAccessibilitySettings& operator=(const SystemAccessibilitySettings&) = delete;

    bool reduceMotion() const override;
    bool reduceTransparency() const override;

    // "1" is on and "0" off; any other value, or none, does not decide.
    static std::optional<bool> overrideValue(const std::optional<std::string>& value);
    // The variables of the process environment.
    static Environment processEnvironment();

private:
    DesktopAccessibility::Values desktopValues() const;
    void follow(const std::stop_token& stop);

    Environment environment_;
    std::optional<Desktop> desktop_;
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    bool read_ = false;
    DesktopAccessibility::Values values_;
    // Last: stopped and joined before the rest goes.
    std::jthread thread_;
};

} // namespace kivo
