#pragma once
// Where the engine reads time: a monotonic clock for intervals and deadlines, and the
// wall clock for dates. Injected so that tests can move time by hand.
#include <chrono>

namespace kivo {

// Durations as the engine states them (0.09 s, 5 s); integer durations such as 90ms convert.
using Seconds = std::chrono::duration<double>;

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    virtual WallTime wallNow() const = 0;

    // Rounded rather than truncated, so that 0.09 s is exactly 90 ms and not a nanosecond less.
    static Duration duration(Seconds seconds) { return std::chrono::round<Duration>(seconds); }
};

} // namespace kivo
