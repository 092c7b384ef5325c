/*
 * Stores when the burster last fired, and signals observers only when that moment actually
 * changes.
 */
#include "Aurora/AuroraBurster.h"

namespace kivo {

void AuroraBurster::setLastFiredAt(std::optional<Clock::TimePoint> moment) {
    if (lastFiredAt_ == moment) return;
    lastFiredAt_ = moment;
    emit lastFiredAtChanged();
}

} // namespace kivo
