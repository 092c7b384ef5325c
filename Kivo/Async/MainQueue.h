#pragma once
// Hands work back to the main thread, where every model lives. Safe to call from any thread.
#include <functional>

namespace kivo {

class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> work) = 0;
};

} // namespace kivo
