#include "Platform/Linux/HeapReleaser.h"

#include "Platform/Linux/FreeHeap.h"

#include <utility>

namespace kivo {

HeapReleaser::HeapReleaser(std::function<void()> release) : release_(std::move(release)) {}

HeapReleaser::HeapReleaser() : HeapReleaser([] { FreeHeap::release(); }) {}

HeapReleaser::~HeapReleaser() = default;

void HeapReleaser::release() {
    if (busy_.exchange(true)) return;
    // The thread before has ended (it cleared busy_ as its last act), so this join is immediate.
    if (thread_.joinable()) thread_.join();
    // A new thread takes the ordinary policy and priority of the thread that makes it, not the
    // pool's idle ones.
    thread_ = std::jthread([this] {
        release_();
        busy_ = false;
    });
}

} // namespace kivo
