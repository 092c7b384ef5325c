#include "Platform/Linux/PlistUserDefaults.h"

#include "Platform/Linux/XdgDirectories.h"
#include "Platform/PropertyList.h"

namespace kivo {

PlistUserDefaults::PlistUserDefaults(std::filesystem::path path, AtomicFileWriter writer)
    : path_(std::move(path)), writer_(std::move(writer)), values_(PropertyList::readDictionary(path_)) {}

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
    // Failure is deliberately quiet: the value stays in memory and the old file stays whole.
    writer_.write(path_, PropertyList::binary(DefaultsValue(values_)));
}

} // namespace kivo
