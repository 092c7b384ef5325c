#pragma once
// Runs FreeHeap::release on a thread of its own at the ordinary priority, one release at a time.
// A release holds each heap's lock while it walks that heap: on a thread the scheduler runs last
// (an idle-priority pool's), a busy machine left it holding the GUI thread's heap for seconds,
// and the GUI thread waited in malloc for all of them.
#include <atomic>
#include <functional>
#include <thread>

namespace kivo {

class HeapReleaser {
public:
    explicit HeapReleaser(std::function<void()> release);
    HeapReleaser();  // FreeHeap::release
    // Waits for a release under way, which at this priority takes milliseconds.
    ~HeapReleaser();
    HeapReleaser(const HeapReleaser&) = delete;
    HeapReleaser& operator=(const HeapReleaser&) = delete;

    // Starts a release unless one is under way; never waits.
    void release();

private:
    std::function<void()> release_;
    std::atomic<bool> busy_{false};
    std::jthread thread_;
};

} // namespace kivo
