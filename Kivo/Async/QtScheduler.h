#pragma once
// The application's scheduler: single-shot timers on the main thread's event loop.
// Callbacks run on the main thread; schedule and cancel are main-thread only.
#include "Platform/Scheduler.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

namespace kivo {

class QtScheduler final : public Scheduler {
public:
    QtScheduler() = default;
    ~QtScheduler() override;
    Token schedule(Seconds delay, Callback callback) override;
    bool cancel(Token token) override;

private:
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::unique_ptr<QTimer>> timers_;
};

} // namespace kivo
