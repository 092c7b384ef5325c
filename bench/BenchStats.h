#pragma once
// What the benchmarks that report their own figures measure and sum up with.
#include <algorithm>
#include <ctime>
#include <vector>

namespace kivo::bench {

// The CPU time this thread has used, in seconds: on a loaded machine a stall's wall time also
// holds the time spent waiting for a core.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The sample at `fraction` (0 the least, 1 the most) of the sorted samples, to the nearest rank.
inline double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

} // namespace kivo::bench
