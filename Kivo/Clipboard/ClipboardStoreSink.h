/*
 * Adapts the history store to the sink interface by passing save and prune through unchanged.
 */
#pragma once
// The history store as the monitor's destination.
#include "Kivo/Clipboard/ClipboardSink.h"
#include "KivoClipboard/ClipboardStore.h"

namespace kivo {

class ClipboardStoreSink final : public ClipboardSink {
public:
    explicit ClipboardStoreSink(ClipboardStore& store) : store_(store) {}
    void save(const ClipboardEntry& entry, const ClipboardPayload& payload, const Bytes& thumbnail,
              const ClipboardLimits& limits, Date now) override {
        store_.save(entry, payload, thumbnail, limits, now);
    }
    void prune(const ClipboardLimits& limits, Date now) override { store_.prune(limits, now); }

private:
    // Held by reference, so the store must outlive the sink; ClipboardRecording declares store_
    // before sink_.
    ClipboardStore& store_;
};

} // namespace kivo
