#pragma once
// Runs a callback once after a delay, for debounces, timeouts and waits. A token
// returned by schedule() cancels the callback while it has not started.
#include "Platform/Clock.h"

#include <cstdint>
#include <functional>

namespace kivo {

class Scheduler {
public:
    using Callback = std::function<void()>;

    struct Token {
        std::uint64_t value = 0;  // 0 is never handed out
        explicit operator bool() const { return value != 0; }
        friend bool operator==(const Token&, const Token&) = default;
    };

    virtual ~Scheduler() = default;
    // A negative delay counts as zero. Callbacks due at the same moment run in the order scheduled.
    virtual Token schedule(Seconds delay, Callback callback) = 0;
    // True when the callback was still pending and now never runs; false once it started,
    // ran, was cancelled before, or for a token this scheduler never issued.
    virtual bool cancel(Token token) = 0;
};

} // namespace kivo
