#pragma once
// The ranges a typed value must fall in before a built-in action runs.
#include "KivoCore/Actions/ClosedRange.h"

#include <cstdint>

namespace kivo {

struct ActionBounds {
    ActionBounds() = delete;

    static constexpr ClosedRange<std::int64_t> keepAwakeSeconds{60, 86400};
    static constexpr ClosedRange<std::int64_t> volumePercent{0, 100};
    // Only a typed delay is checked; a screenshot without one carries 0.
    static constexpr ClosedRange<std::int64_t> screenshotDelaySeconds{1, 60};
};

} // namespace kivo
