#pragma once
// A scheduler on a ManualClock: nothing runs until the test moves time through advance()
// (or moves the clock itself and calls runDue()), so debounces and waits need no sleeping.
#include "Platform/CallbackQueue.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Scheduler.h"

#include <mutex>

namespace kivo {

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock);

    Token schedule(Seconds delay, Callback callback) override;
    bool cancel(Token token) override;

    // Moves the clock forward by `by`, running every callback that falls due on the way in due
    // order, with the clock standing at that callback's due time. Callbacks scheduled meanwhile
    // run too when they fall due within the step.
    void advance(Seconds by);
    // Runs the callbacks already due at the clock's current time (and any they schedule for now).
    void runDue();
    std::size_t pendingCount() const;

private:
    void runUntil(Clock::TimePoint until);

    ManualClock& clock_;
    mutable std::mutex mutex_;
    CallbackQueue queue_;
};

} // namespace kivo
