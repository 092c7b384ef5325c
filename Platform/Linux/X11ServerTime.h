#pragma once
// The X server stamps input and property events with its own time, in milliseconds that wrap
// after 49 days. This tells when such an event happened in the engine's clock, however late the
// program got round to it: the sighting that came soonest after its event fixes how the two
// clocks relate, and the difference between two stamped events is kept exactly.
#include "Platform/Clock.h"

#include <cstdint>
#include <optional>

namespace kivo {

class X11ServerTime {
public:
    explicit X11ServerTime(const Clock& clock) : clock_(clock) {}

    // An event stamped `serverTime` is being handled now. CurrentTime (0), which sent events
    // carry, tells nothing: that event happens now.
    Clock::TimePoint happenedAt(std::uint32_t serverTime);

private:
    struct Sighting {
        std::uint32_t serverTime;
        Clock::TimePoint at;
    };
    const Clock& clock_;
    // The last event told, at the time it is reckoned to have happened.
    std::optional<Sighting> last_;
};

} // namespace kivo
