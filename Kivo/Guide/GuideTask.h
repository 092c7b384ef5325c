#pragma once
// One operation of the settings guide, as a chain of callbacks: pauses go through the scheduler,
// reads of another app run on the executor and come back on the main queue, so tests drive it in
// virtual time. Once cancelled, the next step ends the operation instead of going on (a read
// already running finishes, and its result is dropped). An error of a read or a step ends it too.
// Main thread only, except the reads themselves.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace kivo {

class GuideTask : public std::enable_shared_from_this<GuideTask> {
public:
    struct Services {
        Scheduler& scheduler;
        Executor& executor;
        MainQueue& mainQueue;
    };
    using Step = std::function<void()>;
    // Called once when the operation ends: with the error that ended it, or null.
    using Ended = std::function<void(std::exception_ptr)>;

    static std::shared_ptr<GuideTask> make(Services services, Ended ended = {}) {
        return std::shared_ptr<GuideTask>(new GuideTask(services, std::move(ended)));
    }

    void cancel() { stop_.request_stop(); }
    bool isCancelled() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_.get_token(); }
    bool isFinished() const { return finished_; }

    // Runs `step` now, ending the operation with whatever it throws.
    void run(const Step& step) {
        try {
            step();
        } catch (...) {
            fail(std::current_exception());
        }
    }

    // Runs `next` after `delay`. When cancelled, before or meanwhile, runs `cancelled` instead,
    // or ends the operation when there is none.
    void after(Seconds delay, Step next, Step cancelled = {}) {
        if (finished_) return;
        if (isCancelled()) return stopped(cancelled);
        services_.scheduler.schedule(delay, [self = shared_from_this(), next = std::move(next),
                                             cancelled = std::move(cancelled)] {
            if (self->isCancelled()) return self->stopped(cancelled);
            self->run(next);
        });
    }

    // Runs `read` on the executor at user-initiated priority and hands its value to `next` on the
    // main thread; cancelling works as for after(). One read at a time.
    template <typename Read, typename Next>
    void read(Read read, Next next, Step cancelled = {}) {
        using Value = std::invoke_result_t<Read&>;
        if (finished_) return;
        if (isCancelled()) return stopped(cancelled);
        services_.executor.run(
            TaskPriority::userInitiated,
            [self = shared_from_this(), read = std::move(read), next = std::move(next),
             cancelled = std::move(cancelled)](std::stop_token) mutable {
                std::optional<Value> value;
                std::exception_ptr failure;
                try {
                    value.emplace(read());
                } catch (...) {
                    failure = std::current_exception();
                }
                MainQueue& main = self->services_.mainQueue;
                main.post([self = std::move(self), value = std::move(value), failure, next = std::move(next),
                           cancelled = std::move(cancelled)]() mutable {
                    if (self->isCancelled()) return self->stopped(cancelled);
                    if (failure) return self->fail(failure);
                    self->run([&] { next(std::move(*value)); });
                });
            });
    }

    void finish() { end(nullptr); }
    void fail(std::exception_ptr error) { end(std::move(error)); }

private:
    GuideTask(Services services, Ended ended) : services_(services), ended_(std::move(ended)) {}

    void stopped(const Step& cancelled) {
        if (cancelled) run(cancelled);
        else finish();
    }
    void end(std::exception_ptr error) {
        if (finished_) return;
        finished_ = true;
        if (auto ended = std::exchange(ended_, {})) ended(std::move(error));
    }

    Services services_;
    Ended ended_;
    std::stop_source stop_;
    bool finished_ = false;
};

} // namespace kivo
