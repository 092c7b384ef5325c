#pragma once
// The limits the clipboard store applies when it saves and when it prunes.
#include <chrono>
#include <cstdint>
#include <optional>

namespace kivo {

struct ClipboardLimits {
    std::int64_t retentionDays = 0;  // unpinned entries older than this are removed
    std::int64_t bytes = 0;          // most bytes all entries may take together
    std::int64_t count = 0;          // most entries
    // How long an entry tagged as a token may stay; none treats tokens like other entries.
    std::optional<std::chrono::duration<double>> tokenLifetime;

    friend bool operator==(const ClipboardLimits&, const ClipboardLimits&) = default;
};

} // namespace kivo
