#pragma once
// Runs one Async operation on the main thread, with pauses on the injected scheduler and
// blocking reads on the executor, so tests drive it in virtual time. Cancelling makes every later
// resumption throw CancellationError; a read already running finishes, and its result is dropped.
// Pending pauses and reads keep the task alive; a task nothing waits on any more is released
// with its frames.
#include "Kivo/Async/Async.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Platform/CancellationError.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace kivo {

class AsyncTask : public std::enable_shared_from_this<AsyncTask> {
public:
    struct Services {
        Scheduler& scheduler;
        Executor& executor;
        MainQueue& mainQueue;
    };
    using Body = std::function<Async<void>(AsyncTask&)>;

    // Starts `body` at once; it runs up to its first pause or read before this returns.
    static std::shared_ptr<AsyncTask> start(Services services, const Body& body);

    void cancel() { stop_.request_stop(); }
    bool isCancelled() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_.get_token(); }
    bool isFinished() const { return root_ && root_->isDone(); }

    // Throws CancellationError when cancelled: before the pause starts or when it ends.
    auto sleep(Seconds delay) {
        struct Awaiter {
            AsyncTask& task;
            Seconds delay;
            bool await_ready() const {
                if (task.isCancelled()) throw CancellationError();
                return false;
            }
            void await_suspend(std::coroutine_handle<> waiting) {
                task.services_.scheduler.schedule(delay, [self = task.shared_from_this(), waiting] { waiting.resume(); });
            }
            void await_resume() const {
                if (task.isCancelled()) throw CancellationError();
            }
        };
        return Awaiter{*this, delay};
    }

    // Runs `read` on the executor at user-initiated priority and resumes with its value (or its
    // error) on the main thread. Throws CancellationError when cancelled meanwhile. The value waits
    // in the task, not in the awaiter: GCC 12 may end a co_await operand's temporaries early, so
    // nothing in them is used once the read has started. One read at a time per task.
    template <typename Read>
    auto detached(Read read) {
        using Value = std::invoke_result_t<Read&>;
        struct Awaiter {
            AsyncTask& task;
            Read read;
            bool await_ready() const {
                if (task.isCancelled()) throw CancellationError();
                return false;
            }
            void await_suspend(std::coroutine_handle<> waiting) {
                AsyncTask& owner = task;
                owner.services_.executor.run(
                    TaskPriority::userInitiated,
                    [self = owner.shared_from_this(), waiting, read = std::move(read)](std::stop_token) mutable {
                        std::any result;
                        std::exception_ptr failure;
                        try {
                            if constexpr (std::is_void_v<Value>) read();
                            else result = read();
                        } catch (...) {
                            failure = std::current_exception();
                        }
                        MainQueue& main = self->services_.mainQueue;
                        main.post([self = std::move(self), waiting, result = std::move(result), failure]() mutable {
                            self->result_ = std::move(result);
                            self->failure_ = failure;
                            waiting.resume();
                        });
                    });
            }
            Value await_resume() const {
                AsyncTask& owner = task;
                std::any result = std::exchange(owner.result_, {});
                const std::exception_ptr failure = std::exchange(owner.failure_, nullptr);
                if (owner.isCancelled()) throw CancellationError();
                if (failure) std::rethrow_exception(failure);
                if constexpr (!std::is_void_v<Value>) return std::any_cast<Value>(std::move(result));
            }
        };
        return Awaiter{*this, std::move(read)};
    }

private:
    explicit AsyncTask(Services services) : services_(services) {}

    Services services_;
    std::stop_source stop_;
    std::optional<Async<void>> root_;
    // The last read's value or error, until the coroutine that awaited it takes it.
    std::any result_;
    std::exception_ptr failure_;
};

inline std::shared_ptr<AsyncTask> AsyncTask::start(Services services, const Body& body) {
    std::shared_ptr<AsyncTask> task(new AsyncTask(services));
    task->root_.emplace(body(*task));
    task->root_->start();
    return task;
}

} // namespace kivo
