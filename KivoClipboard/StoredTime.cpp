#include "KivoClipboard/StoredTime.h"

#include <cmath>
#include <cstdint>

namespace kivo::StoredTime {

namespace {
using Nanoseconds = std::chrono::nanoseconds;
constexpr std::int64_t perSecond = 1'000'000'000;
// Within what nanoseconds since 1970 can hold, with room for the rounding of the fraction.
constexpr double furthest = 9'000'000'000.0;
} // namespace

double seconds(Date date) {
    // Whole seconds and the fraction apart: converting the nanosecond count at once would round twice.
    const auto count = std::chrono::duration_cast<Nanoseconds>(date.time_since_epoch()).count();
    return static_cast<double>(count / perSecond) + static_cast<double>(count % perSecond) / 1e9;
}

Date date(double seconds) {
    if (std::isnan(seconds)) return Date{};
    if (seconds > furthest) seconds = furthest;
    if (seconds < -furthest) seconds = -furthest;
    const double whole = std::floor(seconds);
    const auto count = static_cast<std::int64_t>(whole) * perSecond + std::llround((seconds - whole) * 1e9);
    return Date(std::chrono::duration_cast<Date::duration>(Nanoseconds(count)));
}

} // namespace kivo::StoredTime
