#pragma once
// Sounds that play nothing: counts the beeps and keeps the names of the sounds asked for.
#include "Platform/SystemSound.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kivo {

class MemorySystemSound final : public SystemSound {
public:
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }
    void play(std::string_view name) override {
        std::lock_guard lock(mutex_);
        played_.emplace_back(name);
    }
    std::vector<std::string> played() const {
        std::lock_guard lock(mutex_);
        return played_;
    }

private:
    std::atomic<int> beeps_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> played_;
};

} // namespace kivo
