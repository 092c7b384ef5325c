#include "Kivo/Clipboard/ClipboardPreferences.h"

#include <algorithm>

namespace kivo {
namespace {

const std::string prefix = "clipboard.";

template <typename T>
T storedOr(const UserDefaults& defaults, const char* suffix, T fallback) {
    const auto value = defaults.get(prefix + suffix);
    if (!value) return fallback;
    if (const T* held = value->as<T>()) return *held;
    return fallback;
}

} // namespace

const ClipboardPreferences::AppMap& ClipboardPreferences::defaultExcludedApps() {
    static const AppMap apps{
        {"com.1password.1password", "1Password"},
        {"com.agilebits.onepassword7", "1Password 7"},
        {"com.apple.Passwords", "Passwords"},
        {"com.apple.keychainaccess", "Keychain Access"},
        {"com.bitwarden.desktop", "Bitwarden"},
        // The same managers on Linux, under the ids the workspace and the clipboard owner give
        // them: the executable's name, or the desktop id where the window class carries it.
        {"keepassxc", "KeePassXC"},
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"1password", "1Password"},
        {"bitwarden", "Bitwarden"},
        {"seahorse", "Passwords and Keys"},
        {"org.gnome.seahorse.Application", "Passwords and Keys"},
        {"org.gnome.World.Secrets", "Secrets"},
        {"secrets", "Secrets"},
    };
    return apps;
}

ClipboardPreferences::ClipboardPreferences(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    isEnabled_ = storedOr(defaults, "enabled", false);
    hasChosenRecording_ = defaults.boolean(prefix + "enabled").has_value();
    saveText_ = storedOr(defaults, "text", true);
    saveImages_ = storedOr(defaults, "images", true);
    saveFiles_ = storedOr(defaults, "files", true);
    retentionDays_ = storedOr<std::int64_t>(defaults, "days", 30);
    storageMB_ = storedOr<std::int64_t>(defaults, "megabytes", 256);
    separator_ = storedOr<std::string>(defaults, "separator", "\n");
    forgetsTokens_ = storedOr(defaults, "forgetTokens", true);

    excludedApps_ = defaultExcludedApps();
    if (auto stored = defaults.dictionary(prefix + "excludedApps")) {
        AppMap apps;
        const bool allStrings = std::ranges::all_of(*stored, [&apps](const auto& pair) {
            const auto* name = pair.second.template as<std::string>();
            if (name) apps.emplace(pair.first, *name);
            return name != nullptr;
        });
        if (allStrings) excludedApps_ = std::move(apps);
    }
}

void ClipboardPreferences::save(const char* suffix, DefaultsValue value) {
    defaults_.set(prefix + suffix, std::move(value));
    onChange();
}

template <typename T, typename Signal>
void ClipboardPreferences::assign(T& field, T value, const char* suffix, Signal changed) {
    const bool differs = field != value;
    field = std::move(value);
    if (differs) emit(this->*changed)();
    if constexpr (std::is_same_v<T, AppMap>) {
        DefaultsValue::Dictionary dictionary;
        for (const auto& [id, name] : field) dictionary.emplace(id, DefaultsValue(name));
        save(suffix, std::move(dictionary));
    } else {
        save(suffix, DefaultsValue(field));
    }
}

void ClipboardPreferences::setEnabled(bool value) {
    const bool chosenNow = !hasChosenRecording_;
    hasChosenRecording_ = true;
    if (chosenNow) emit hasChosenRecordingChanged();
    assign(isEnabled_, value, "enabled", &ClipboardPreferences::isEnabledChanged);
}
void ClipboardPreferences::setSaveText(bool value) { assign(saveText_, value, "text", &ClipboardPreferences::saveTextChanged); }
void ClipboardPreferences::setSaveImages(bool value) {
    assign(saveImages_, value, "images", &ClipboardPreferences::saveImagesChanged);
}
void ClipboardPreferences::setSaveFiles(bool value) { assign(saveFiles_, value, "files", &ClipboardPreferences::saveFilesChanged); }
void ClipboardPreferences::setRetentionDays(std::int64_t value) {
    assign(retentionDays_, value, "days", &ClipboardPreferences::retentionDaysChanged);
}
void ClipboardPreferences::setStorageMB(std::int64_t value) {
    assign(storageMB_, value, "megabytes", &ClipboardPreferences::storageMBChanged);
}
void ClipboardPreferences::setExcludedApps(AppMap value) {
    assign(excludedApps_, std::move(value), "excludedApps", &ClipboardPreferences::excludedAppsChanged);
}
void ClipboardPreferences::setSeparator(std::string value) {
    assign(separator_, std::move(value), "separator", &ClipboardPreferences::separatorChanged);
}
void ClipboardPreferences::setForgetsTokens(bool value) {
    assign(forgetsTokens_, value, "forgetTokens", &ClipboardPreferences::forgetsTokensChanged);
}

ClipboardLimits ClipboardPreferences::limits() const {
    ClipboardLimits limits;
    limits.retentionDays = std::clamp<std::int64_t>(retentionDays_, 1, longestRetentionDays);
    limits.bytes = std::clamp(storageMB_, smallestStorageMB, largestStorageMB) * megabyte;
    limits.count = entryLimit;
    if (forgetsTokens_) limits.tokenLifetime = std::chrono::duration<double>(tokenLifetimeSeconds);
    return limits;
}

} // namespace kivo
