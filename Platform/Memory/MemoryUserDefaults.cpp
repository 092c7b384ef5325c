/*
 * Each method holds the one mutex for its whole body, so get, set, remove and keys can run from
 * several threads against the same dictionary.
 */
#include "Platform/Memory/MemoryUserDefaults.h"

namespace kivo {

std::optional<DefaultsValue> MemoryUserDefaults::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    // Returns a copy, so a later set does not change a value already read.
    return found->second;
}

void MemoryUserDefaults::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
}

void MemoryUserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

std::vector<std::string> MemoryUserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& [key, value] : values_) result.push_back(key);
    return result;
}

} // namespace kivo
