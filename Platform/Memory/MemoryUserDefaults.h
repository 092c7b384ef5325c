/*
 * Implements UserDefaults over one dictionary that every overridden method reads or writes under
 * the mutex.
 */
#pragma once
// User defaults held in memory only, for tests and tools.
#include "Platform/UserDefaults.h"

#include <map>
#include <mutex>

namespace kivo {

class MemoryUserDefaults final : public UserDefaults {
public:
    MemoryUserDefaults() = default;
    // Starts with these entries instead of empty, so a test can seed values before the code under
    // test reads them.
    explicit MemoryUserDefaults(DefaultsValue::Dictionary values) : values_(std::move(values)) {}

    std::optional<DefaultsValue> get(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

private:
    mutable std::mutex mutex_;
    DefaultsValue::Dictionary values_;
};

} // namespace kivo
