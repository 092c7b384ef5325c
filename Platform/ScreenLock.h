#pragma once
// Locks the user's session at once, through whatever immediate lock the system offers.
#include <cstdint>
#include <functional>

namespace kivo {

class ScreenLock {
public:
    // 0 when the session locked; otherwise the lock's own non-zero status.
    using Completion = std::function<void(std::int32_t status)>;

    virtual ~ScreenLock() = default;

    // False when this system has no immediate lock; `done` is then never called. Otherwise
    // `done` gets the status later, possibly on another thread.
    virtual bool lockNow(Completion done) = 0;
};

} // namespace kivo
