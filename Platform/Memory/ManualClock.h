#pragma once
// A clock that stands still until a test moves it. Advancing moves the monotonic and the
// wall time together; the wall time can also be set on its own (a clock change).
#include "Platform/Clock.h"

#include <mutex>

namespace kivo {

class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime wallStart = WallTime{});

    TimePoint now() const override;
    WallTime wallNow() const override;

    // Throws std::invalid_argument for a negative step: monotonic time never goes back.
    void advance(Seconds by);
    // Moves both clocks to a monotonic time; one in the past throws like a negative step.
    void advanceTo(TimePoint time);
    void setWallNow(WallTime wall);

private:
    mutable std::mutex mutex_;
    TimePoint now_{};
    WallTime wall_;
};

} // namespace kivo
