#include "Platform/Linux/PlistUserDefaults.h"

#include "Platform/Linux/DefaultsFileCoding.h"
#include "Platform/Linux/XdgDirectories.h"
#include "Platform/PropertyList.h"

namespace kivo {

namespace {

DefaultsValue::Dictionary readValues(const std::filesystem::path& path) {
    auto root = PropertyList::readFile(path);
    if (!root) return {};
    DefaultsValue values = DefaultsFileCoding::decoded(*root);
    if (const auto* dictionary = values.as<DefaultsValue::Dictionary>()) return *dictionary;
    return {};
}

} // namespace

PlistUserDefaults::PlistUserDefaults(std::filesystem::path path, AtomicFileWriter writer, Logger log)
    : path_(std::move(path)), writer_(std::move(writer)), log_(std::move(log)), values_(readValues(path_)) {}

std::filesystem::path PlistUserDefaults::defaultPath() {
    return XdgDirectories::configHome() / "Kivo" / "defaults.plist";
}

std::optional<DefaultsValue> PlistUserDefaults::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void PlistUserDefaults::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    save();
}

void PlistUserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) > 0) save();
}

std::vector<std::string> PlistUserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& [key, value] : values_) result.push_back(key);
    return result;
}

void PlistUserDefaults::save() const {
    // The values stay in memory either way, and the old file stays whole.
    auto bytes = PropertyList::verifiedBinary(DefaultsFileCoding::encoded(DefaultsValue(values_)));
    if (!bytes) {
        log_.fault("The settings were not saved: %{public}s would not read back as written.", path_.string());
        return;
    }
    if (!writer_.write(path_, *bytes)) log_.error("The settings could not be written to %{public}s.", path_.string());
}

} // namespace kivo
