#pragma once
// Fires bursts into the glows that hold it: the owner keeps a reference and calls fire().
// Main thread only, like the glows that observe it.
#include "Platform/Clock.h"

#include <QObject>
#include <optional>

namespace kivo {

class AuroraBurster final : public QObject {
    Q_OBJECT

public:
    explicit AuroraBurster(const Clock& clock, QObject* parent = nullptr) : QObject(parent), clock_(clock) {}

    std::optional<Clock::TimePoint> lastFiredAt() const { return lastFiredAt_; }
    // Notifies only when the moment differs from the one held.
    void setLastFiredAt(std::optional<Clock::TimePoint> moment);
    void fire() { setLastFiredAt(clock_.now()); }

signals:
    void lastFiredAtChanged();

private:
    const Clock& clock_;
    std::optional<Clock::TimePoint> lastFiredAt_;
};

} // namespace kivo
