#include "Kivo/Shell/ReleaseAtRest.h"

#include <QGuiApplication>
#include <utility>

namespace kivo {

ReleaseAtRest::ReleaseAtRest(QGuiApplication& application, Scheduler& scheduler, Seconds delay,
                             std::function<void()> release)
    : scheduler_(scheduler), delay_(delay), release_(std::move(release)) {
    connect(&application, &QGuiApplication::applicationStateChanged, this, &ReleaseAtRest::applicationStateChanged);
}

ReleaseAtRest::~ReleaseAtRest() { scheduler_.cancel(pending_); }

void ReleaseAtRest::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        scheduler_.cancel(std::exchange(pending_, {}));
        return;
    }
    // The delay lets the panel's hiding finish and the render thread free what it drew with.
    if (!pending_) pending_ = scheduler_.schedule(delay_, [this] {
        pending_ = {};
        release_();
    });
}

} // namespace kivo
