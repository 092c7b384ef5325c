#pragma once
// Where the monitor puts what it captures and whom it asks to prune: the clipboard store. Both
// calls block and run off the main thread; failures are thrown (ClipboardError with its message).
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardLimits.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/Bytes.h"

#include <chrono>

namespace kivo {

class ClipboardSink {
public:
    using Date = std::chrono::system_clock::time_point;
    virtual ~ClipboardSink() = default;
    virtual void save(const ClipboardEntry& entry, const ClipboardPayload& payload, const Bytes& thumbnail,
                      const ClipboardLimits& limits, Date now) = 0;
    virtual void prune(const ClipboardLimits& limits, Date now) = 0;
};

} // namespace kivo
