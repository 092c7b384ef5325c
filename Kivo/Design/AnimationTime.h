#pragma once
// The clock continuous chrome animations are computed from: seconds since 1 January 2001 UTC.
// Taking every phase from absolute time keeps all animating views in step and lets a view that
// starts animating join the cycle mid-way.
#include <chrono>

namespace kivo {

double animationTime(std::chrono::system_clock::time_point date);

} // namespace kivo
