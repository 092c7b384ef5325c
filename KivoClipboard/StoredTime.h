#pragma once
// Dates as the history file keeps them: seconds since 1970 as a double. Saving keeps in memory the date
// that reading the file back would give, so memory and file always agree.
#include <chrono>

namespace kivo::StoredTime {

using Date = std::chrono::system_clock::time_point;

// The nearest double to the exact number of seconds.
double seconds(Date date);
// The nearest representable date; not-a-number is 1970 and dates past the clock's range are clamped.
Date date(double seconds);
inline Date stored(Date date) { return StoredTime::date(seconds(date)); }

} // namespace kivo::StoredTime
