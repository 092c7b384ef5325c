#pragma once
// A screen lock that locks nothing: it counts requests and answers with a scripted status.
#include "Platform/ScreenLock.h"

#include <atomic>

namespace kivo {

class MemoryScreenLock final : public ScreenLock {
public:
    void setAvailable(bool available) { available_ = available; }
    void setStatus(std::int32_t status) { status_ = status; }
    int requests() const { return requests_; }

    // Calls `done` at once, on the calling thread.
    bool lockNow(Completion done) override {
        ++requests_;
        if (!available_) return false;
        if (done) done(status_);
        return true;
    }

private:
    std::atomic<bool> available_ = true;
    std::atomic<std::int32_t> status_ = 0;
    std::atomic<int> requests_ = 0;
};

} // namespace kivo
