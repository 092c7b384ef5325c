#pragma once
// A bundle whose information dictionary and resources are given, for tests.
#include "Platform/Bundle.h"

#include <map>

namespace kivo {

class MemoryBundle final : public Bundle {
public:
    // Resources are keyed by file name, "name.extension" or "name".
    explicit MemoryBundle(DefaultsValue::Dictionary info, std::map<std::string, std::filesystem::path> resources = {})
        : info_(std::move(info)), resources_(std::move(resources)) {}

    std::optional<DefaultsValue> infoValue(const std::string& key) const override {
        auto found = info_.find(key);
        if (found == info_.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::filesystem::path> resourcePath(std::string_view name,
                                                      std::string_view extension) const override {
        auto found = resources_.find(resourceName(name, extension));
        if (found == resources_.end()) return std::nullopt;
        return found->second;
    }

private:
    DefaultsValue::Dictionary info_;
    std::map<std::string, std::filesystem::path> resources_;
};

} // namespace kivo
