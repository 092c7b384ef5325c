#pragma once
// Telemetry that sends nothing, for builds and tools without an analytics client.
#include "Kivo/Shell/TelemetryService.h"

namespace kivo {

class NoTelemetryService final : public TelemetryService {
public:
    void featureUsed(Feature) override {}
    void actionInvoked(Feature, Interaction) override {}
};

} // namespace kivo
