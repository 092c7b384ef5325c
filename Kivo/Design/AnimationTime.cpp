#include "Kivo/Design/AnimationTime.h"

namespace kivo {

double animationTime(std::chrono::system_clock::time_point date) {
    // 2001-01-01T00:00:00Z as seconds of the Unix epoch.
    constexpr double referenceDate = 978307200;
    return std::chrono::duration<double>(date.time_since_epoch()).count() - referenceDate;
}

} // namespace kivo
