#pragma once
// The state the AT-SPI backend and its elements share: the one lock every libatspi call holds,
// the private main context its bus messages are dispatched on, and the last trust check.
#include "Platform/Linux/Atspi/AtspiAccessibility.h"

#include <atspi/atspi.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace kivo {

struct AtspiAccessibility::Session {
    std::mutex lock;
    // Held for a whole change of an element (a press too): one that waits for an app to scroll
    // lets go of the lock meanwhile, and a second change must not start in that gap.
    std::mutex writing;  // taken before the lock
    bool initialised = false;  // under the lock
    bool failed = false;       // under the lock; no bus when Kivo started
    GMainContext* context = nullptr;
    std::atomic<bool> trusted = false;
    std::atomic<std::int64_t> lastCheck{0};  // steady-clock nanoseconds; 0 before the first
    std::atomic<bool> checking = false;
    std::jthread checker;
    AppKeyboard* keyboard = nullptr;  // set once, before any call

    // Call with the lock held: connects on first use and handles what the bus sent meanwhile,
    // on this thread rather than whichever thread runs the default main loop.
    bool ready();
    // Takes the lock.
    bool check();
};

} // namespace kivo
