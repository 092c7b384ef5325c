#include "Platform/Linux/SystemAccessibilitySettings.h"

#include "Platform/Linux/XdgDirectories.h"

#include <cstdlib>

namespace kivo {

SystemAccessibilitySettings::Desktop SystemAccessibilitySettings::Desktop::ofSession(
    ProcessLauncher& launcher, std::function<std::optional<std::string>(const std::string& program)> findProgram) {
    const std::filesystem::path config = XdgDirectories::configHome();
    return Desktop{DesktopAccessibility::session(launcher, findProgram("gsettings"), config / "kdeglobals"),
                   DesktopAccessibility::changes(config)};
}

SystemAccessibilitySettings::Environment SystemAccessibilitySettings::processEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

SystemAccessibilitySettings::SystemAccessibilitySettings() : SystemAccessibilitySettings(processEnvironment()) {}

SystemAccessibilitySettings::SystemAccessibilitySettings(Environment environment, std::optional<Desktop> desktop)
    : environment_(std::move(environment)), desktop_(std::move(desktop)) {
    if (desktop_) thread_ = std::jthread([this](const std::stop_token& stop) { follow(stop); });
}

SystemAccessibilitySettings::~SystemAccessibilitySettings() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

bool SystemAccessibilitySettings::reduceMotion() const {
    if (auto decided = overrideValue(environment_("KIVO_REDUCE_MOTION"))) return *decided;
    return desktopValues().reduceMotion;
}

bool SystemAccessibilitySettings::reduceTransparency() const {
    if (auto decided = overrideValue(environment_("KIVO_REDUCE_TRANSPARENCY"))) return *decided;
    return desktopValues().reduceTransparency;
}

std::optional<bool> SystemAccessibilitySettings::overrideValue(const std::optional<std::string>& value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

DesktopAccessibility::Values SystemAccessibilitySettings::desktopValues() const {
    if (!desktop_) return {};
    std::unique_lock lock(mutex_);
    // The welcome of a first start asks at once: it must not animate before the desktop has said.
    changed_.wait_for(lock, firstReadWait, [this] { return read_; });
    return values_;
}

void SystemAccessibilitySettings::follow(const std::stop_token& stop) {
    do {
        const DesktopAccessibility::Values values = DesktopAccessibility::read(desktop_->source);
        std::lock_guard lock(mutex_);
        values_ = values;
        read_ = true;
        changed_.notify_all();
    } while (desktop_->changed && desktop_->changed(stop));
}

} // namespace kivo
