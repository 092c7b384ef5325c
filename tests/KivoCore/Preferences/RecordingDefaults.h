#pragma once
// User defaults in memory that also list every write, so a test can tell "written again with
// the same value" from "not written at all".
#include "Platform/Memory/MemoryUserDefaults.h"

#include <string>
#include <vector>

class RecordingDefaults final : public kivo::UserDefaults {
public:
    RecordingDefaults() = default;
    explicit RecordingDefaults(kivo::DefaultsValue::Dictionary values) : store_(std::move(values)) {}

    std::optional<kivo::DefaultsValue> get(const std::string& key) const override { return store_.get(key); }
    void set(const std::string& key, kivo::DefaultsValue value) override {
        writes.push_back(key);
        store_.set(key, std::move(value));
    }
    void remove(const std::string& key) override {
        writes.push_back("-" + key);
        store_.remove(key);
    }
    std::vector<std::string> keys() const override { return store_.keys(); }

    // Keys in the order they were set; a removal shows as "-key".
    std::vector<std::string> writes;

private:
    kivo::MemoryUserDefaults store_;
};
