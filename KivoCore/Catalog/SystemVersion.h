#pragma once
// The version of the running system, for the few catalog texts that follow the system's own naming.
#include <compare>

namespace kivo {

struct SystemVersion {
    int major = 0;
    int minor = 0;

    // Linux has no such numbering; it reads as the newest system so the catalog uses the current names.
    static constexpr SystemVersion current() { return {26, 0}; }

    friend constexpr auto operator<=>(const SystemVersion&, const SystemVersion&) = default;
};

} // namespace kivo
