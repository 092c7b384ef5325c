#pragma once
// What a process's main thread is doing, as the kernel tells it: its scheduling state, the
// processor time it has used and when it started. Tells a program that is slow because the
// machine is busy from one that is stuck.
#include "Platform/Clock.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo {

struct ProcessActivity {
    char state = '?';            // R running or waiting for a processor, S asleep, D on a device, T stopped…
    std::uint64_t cpuTicks = 0;  // user and system time, in clock ticks
    // The user and system time of the children it has reaped, in clock ticks.
    std::uint64_t reapedCpuTicks = 0;
    // When it started, in clock ticks since boot (CLOCK_BOOTTIME).
    std::uint64_t startTicks = 0;

    // None when the process is gone or cannot be looked at.
    static std::optional<ProcessActivity> of(pid_t pid);
    // From the text of /proc/<pid>/stat; none when it is not of that form.
    static std::optional<ProcessActivity> parse(std::string_view stat);
    // How long a thread has waited on a run queue, in nanoseconds, from the text of its
    // /proc/…/schedstat; none when it is not of that form.
    static std::optional<std::uint64_t> parseProcessorWait(std::string_view schedstat);

    // Held by a signal or a debugger: it goes on only when someone lets it.
    bool stopped() const { return state == 'T' || state == 't'; }
    // Running, waiting for a processor, or for the disk: it goes on by itself.
    bool working() const { return state == 'R' || state == 'D'; }

    // What `pid` and the processes it started (a few generations down) are doing: whether any of
    // them is working, and the processor time all of them have used.
    struct Tree {
        bool working = false;
        Seconds processorTime{0};
        // How long they have been at rest since `pid` started: that time less what they, and the
        // children they reaped, used of the processor, and less what their threads waited for
        // one. Counted by the kernel, so it does not depend on when anyone looks; but a wait not
        // yet over counts as rest until it ends. None where the kernel keeps no waits.
        std::optional<Seconds> rest;
    };
    static Tree ofTree(std::int32_t pid);
};

} // namespace kivo
