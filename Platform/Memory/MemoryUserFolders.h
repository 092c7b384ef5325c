/*
 * Implements UserFolders by returning exactly the paths it was given, with no lookup of the real
 * environment.
 */
#pragma once
// User folders given by the caller, for tests and tools.
#include "Platform/UserFolders.h"

namespace kivo {

class MemoryUserFolders final : public UserFolders {
public:
    // By default home is absent and the data and config folders are empty paths, so a test sets
    // only what it needs.
    explicit MemoryUserFolders(std::optional<std::filesystem::path> home = std::nullopt,
                               std::filesystem::path dataHome = {}, std::filesystem::path configHome = {})
        : home_(std::move(home)), dataHome_(std::move(dataHome)), configHome_(std::move(configHome)) {}

    std::optional<std::filesystem::path> home() const override { return home_; }
    std::filesystem::path dataHome() const override { return dataHome_; }
    std::filesystem::path configHome() const override { return configHome_; }
    // Later home() calls return the new value, including none.
    void setHome(std::optional<std::filesystem::path> home) { home_ = std::move(home); }

private:
    std::optional<std::filesystem::path> home_;
    std::filesystem::path dataHome_;
    std::filesystem::path configHome_;
};

} // namespace kivo
