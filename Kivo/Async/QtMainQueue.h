#pragma once
// The main queue of the running application: a queued call on the Qt event loop.
#include "Kivo/Async/MainQueue.h"

#include <QObject>
#include <QPointer>

namespace kivo {

class QtMainQueue final : public MainQueue {
public:
    // Work runs in the thread of `context` (the application object by default) and is
    // dropped once the context is gone.
    explicit QtMainQueue(QObject* context = nullptr);
    void post(std::function<void()> work) override;

private:
    QPointer<QObject> context_;
};

} // namespace kivo
