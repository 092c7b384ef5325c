/*
 * Keeps a monotonic and a wall time under one mutex, so no reader sees one moved without the
 * other; only setWallNow moves the wall time alone.
 */
#include "Platform/Memory/ManualClock.h"

#include <stdexcept>

namespace kivo {

ManualClock::ManualClock(WallTime wallStart) : wall_(wallStart) {}

Clock::TimePoint ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

Clock::WallTime ManualClock::wallNow() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

void ManualClock::advance(Seconds by) {
    // Checked before locking, so a negative step throws and moves neither time.
    if (by < Seconds::zero()) throw std::invalid_argument("ManualClock cannot go back in time");
    std::lock_guard lock(mutex_);
    Duration step = duration(by);
    now_ += step;
    wall_ += std::chrono::duration_cast<WallTime::duration>(step);
}

void ManualClock::advanceTo(TimePoint time) {
    std::lock_guard lock(mutex_);
    if (time < now_) throw std::invalid_argument("ManualClock cannot go back in time");
    // The wall time moves by the same span: from 5 s to 8 s adds 3 s to it.
    wall_ += std::chrono::duration_cast<WallTime::duration>(time - now_);
    now_ = time;
}

void ManualClock::setWallNow(WallTime wall) {
    std::lock_guard lock(mutex_);
    wall_ = wall;
}

} // namespace kivo
