#include "Kivo/Async/QtScheduler.h"

#include <algorithm>
#include <chrono>

namespace kivo {

QtScheduler::~QtScheduler() = default;

Scheduler::Token QtScheduler::schedule(Seconds delay, Callback callback) {
    const Token token{next_++};
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    auto milliseconds = std::chrono::round<std::chrono::milliseconds>(std::max(delay, Seconds(0)));
    QObject::connect(timer.get(), &QTimer::timeout, [this, token, callback = std::move(callback)] {
        // Forget the timer first so the callback may schedule or cancel freely.
        auto found = timers_.find(token.value);
        if (found == timers_.end()) return;
        std::unique_ptr<QTimer> finished = std::move(found->second);
        timers_.erase(found);
        finished.release()->deleteLater();
        callback();
    });
    timer->start(milliseconds);
    timers_.emplace(token.value, std::move(timer));
    return token;
}

bool QtScheduler::cancel(Token token) {
    auto found = timers_.find(token.value);
    if (found == timers_.end()) return false;
    found->second->stop();
    timers_.erase(found);
    return true;
}

} // namespace kivo
