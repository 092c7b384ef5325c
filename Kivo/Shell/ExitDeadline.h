#pragma once
// Bounds how long Kivo takes to end once asked to quit: whatever work is still under way when the
// limit passes (a scan, a recognition, a release of memory), `expire` ends the process without
// waiting for it. Nothing is lost by that: the history's database commits each save whole, the
// settings file is replaced whole, and the instance lock, the socket and the clipboard reader all
// end with the process.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kivo {

class ExitDeadline {
public:
    ExitDeadline(std::chrono::milliseconds limit, std::function<void()> expire);
    // Disarms it: the orderly end made it in time.
    ~ExitDeadline();
    ExitDeadline(const ExitDeadline&) = delete;
    ExitDeadline& operator=(const ExitDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable_any ended_;
    std::jthread watch_;
};

} // namespace kivo
