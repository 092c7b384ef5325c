#pragma once
// Records every line it is given, for tests to read back.
#include "Platform/LogSink.h"

#include <mutex>
#include <vector>

namespace kivo {

class MemoryLogSink final : public LogSink {
public:
    void write(const LogLine& line) override;
    std::vector<LogLine> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

} // namespace kivo
