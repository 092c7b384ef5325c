#include "Kivo/Async/ThreadPoolExecutor.h"

#include <QThread>

namespace kivo {

ThreadPoolExecutor::ThreadPoolExecutor() {
    utility_.setMaxThreadCount(2);
    // Each Apple event may block for its whole reply timeout.
    appleEvents_.setMaxThreadCount(4);
    userInitiated_.setThreadPriority(QThread::HighPriority);
    utility_.setThreadPriority(QThread::LowPriority);
    background_.setMaxThreadCount(1);
    background_.setThreadPriority(QThread::IdlePriority);
}

ThreadPoolExecutor::~ThreadPoolExecutor() { waitForDone(); }

void ThreadPoolExecutor::waitForDone() {
    for (auto* p : {&userInitiated_, &utility_, &appleEvents_, &background_}) p->waitForDone();
}

QThreadPool& ThreadPoolExecutor::pool(TaskPriority priority) {
    switch (priority) {
    case TaskPriority::userInitiated: return userInitiated_;
    case TaskPriority::utility: return utility_;
    case TaskPriority::appleEvents: return appleEvents_;
    case TaskPriority::background: return background_;
    }
    return userInitiated_;
}

TaskHandle ThreadPoolExecutor::run(TaskPriority priority, Work work) {
    std::stop_source source;
    pool(priority).start([work = std::move(work), token = source.get_token()] {
        if (!token.stop_requested()) work(token);
    });
    return TaskHandle(std::move(source));
}

} // namespace kivo
