#pragma once
// Gives memory back a little after Kivo leaves the foreground (the panel hidden, no window of
// Kivo active), once each time, so that the resident size at rest is what Kivo holds rather than
// what its last showing freed. Nothing repeats while Kivo stays in the background.
#include "Platform/Scheduler.h"

#include <QObject>
#include <functional>

class QGuiApplication;

namespace kivo {

class ReleaseAtRest : public QObject {
public:
    // `release` runs `delay` after the application became inactive, unless it became active again.
    ReleaseAtRest(QGuiApplication& application, Scheduler& scheduler, Seconds delay, std::function<void()> release);
    ~ReleaseAtRest() override;

    void applicationStateChanged(Qt::ApplicationState state);

private:
    Scheduler& scheduler_;
    Seconds delay_;
    std::function<void()> release_;
    Scheduler::Token pending_;
};

} // namespace kivo
