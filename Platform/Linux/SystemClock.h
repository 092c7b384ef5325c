#pragma once
// The machine's clocks: steady for intervals, system for dates.
#include "Platform/Clock.h"

namespace kivo {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
};

} // namespace kivo
