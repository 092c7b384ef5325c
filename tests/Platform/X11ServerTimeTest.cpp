/*
 * Drives X11ServerTime with a manual clock. Each case pins its first stamp at the clock's start,
 * then moves the clock to each later handling time and checks the time point told for that stamp.
 */
#include "Platform/Linux/X11ServerTime.h"
#include "Platform/Memory/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kivo;

namespace {

using std::chrono::milliseconds;

// Events handled late are told at the time they happened, reckoned from the sighting that came
// soonest after its event; the server's clock wraps without a jump.
TEST(X11ServerTime, TellsWhenAnEventHappenedHoweverLateItIsHandled) {
    struct Sighting {
        std::uint32_t stamp;
        milliseconds handledAfter;  // since the first sighting
        milliseconds toldAfter;
    };
    // Worked: the first stamp 1000 is at 0. Seeing 1100 at 50 ms puts 1000 at -50 ms, so 1200 seen
    // at 900 ms is told at 150. Across the wrap, 0xFFFFFF00 to 0x64 is 256 + 100 = 356 ms. A zero
    // stamp is told at its handling time and leaves the reckoning alone.
    const struct {
        const char* name;
        std::uint32_t first;
        std::vector<Sighting> sightings;
    } cases[] = {
        {"handled late",
         1'000,
         {{1'300, milliseconds(300), milliseconds(300)}, {1'400, milliseconds(1'500), milliseconds(400)}}},
        {"the first sighting late: a sooner one corrects what follows",
         1'000,
         {{1'100, milliseconds(50), milliseconds(50)}, {1'200, milliseconds(900), milliseconds(150)}}},
        {"an earlier stamp handled after a later one", 1'000, {{1'500, milliseconds(500), milliseconds(500)},
                                                               {1'200, milliseconds(600), milliseconds(200)}}},
        {"across the wrap", 0xFFFF'FF00u, {{0x0000'0064u, milliseconds(356), milliseconds(356)},
                                           {0x0000'00C8u, milliseconds(1'000), milliseconds(456)}}},
        {"a sent event's zero stamp happens as it is handled", 1'000,
         {{0, milliseconds(700), milliseconds(700)}, {1'100, milliseconds(800), milliseconds(100)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        X11ServerTime time(clock);
        const Clock::TimePoint start = clock.now();
        // The first stamp has nothing to compare with, so it is told at the handling time itself.
        EXPECT_EQ(time.happenedAt(c.first), start);
        for (const Sighting& sighting : c.sightings) {
            clock.advanceTo(start + sighting.handledAfter);
            EXPECT_EQ(time.happenedAt(sighting.stamp), start + sighting.toldAfter) << "stamp " << sighting.stamp;
        }
    }
}

} // namespace
