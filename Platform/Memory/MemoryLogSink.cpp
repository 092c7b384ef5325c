/*
 * Keeps log lines in a mutex-guarded list that writers on any thread append to and tests copy out
 * or empty.
 */
#include "Platform/Memory/MemoryLogSink.h"

namespace kivo {

void MemoryLogSink::write(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> MemoryLogSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace kivo
