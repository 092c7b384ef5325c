#pragma once
// An alert sound that plays nothing and counts the beeps.
#include "Platform/SystemSound.h"

#include <atomic>

namespace kivo {

class MemorySystemSound final : public SystemSound {
public:
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }

private:
    std::atomic<int> beeps_ = 0;
};

} // namespace kivo
