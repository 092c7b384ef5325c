#pragma once
// The application's executor: one thread pool per priority.
#include "Kivo/Async/Executor.h"

#include <QThreadPool>

namespace kivo {

class ThreadPoolExecutor final : public Executor {
public:
    ThreadPoolExecutor();
    ~ThreadPoolExecutor() override;  // waits for running work; queued work still runs
    TaskHandle run(TaskPriority priority, Work work) override;
    // Runs what is queued and waits until no work runs; work may still be given afterwards.
    void waitForDone();

private:
    QThreadPool& pool(TaskPriority priority);
    QThreadPool userInitiated_, utility_, appleEvents_, background_;
};

} // namespace kivo
