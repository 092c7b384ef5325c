#pragma once
// The running build's version and commit as the bundle states them, read when asked for.
#include "Platform/Bundle.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct AppBuildInfo {
    static constexpr std::string_view versionKey = "CFBundleShortVersionString";
    static constexpr std::string_view commitKey = "GitCommit";

    std::optional<std::string> version;
    // None when the bundle's value is empty or "unknown", as a build without its commit writes it.
    std::optional<std::string> commit;

    static AppBuildInfo fromBundle(const Bundle& bundle);

    friend bool operator==(const AppBuildInfo&, const AppBuildInfo&) = default;
};

} // namespace kivo
