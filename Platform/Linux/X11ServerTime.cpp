#include "Platform/Linux/X11ServerTime.h"

#include <algorithm>

namespace kivo {

Clock::TimePoint X11ServerTime::happenedAt(std::uint32_t serverTime) {
    const Clock::TimePoint now = clock_.now();
    if (serverTime == 0) return now;
    Clock::TimePoint at = now;
    if (last_) {
        // Signed, so a stamp from before the last one, or one past a wrap, counts right.
        const auto since = std::chrono::milliseconds(static_cast<std::int32_t>(serverTime - last_->serverTime));
        // Nothing is seen before it happens: a stamp that would put the event after now shows
        // the earlier sightings came late, and this one fixes the relation from now on.
        at = std::min(last_->at + std::chrono::duration_cast<Clock::Duration>(since), now);
    }
    // Kept from one stamp to the next, so the difference stays far from the wrap.
    last_ = Sighting{serverTime, at};
    return at;
}

} // namespace kivo
