#pragma once
// A coroutine that yields one value (or throws) to the coroutine awaiting it. It starts only
// when awaited and owns its frame, so a long main-thread operation with pauses and background
// reads reads as straight-line code. Main thread only; an AsyncTask runs the outermost one.
// GCC 12 mishandles some objects around co_await, so inside a coroutine: take parameters by
// value; let lambdas capture locals, never parameters; and build what is awaited as a named local
// first (`auto reading = task.detached(...); co_await reading;`), since temporaries of a co_await
// expression, lambdas among them, can be destroyed twice.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace kivo {

template <typename T>
class Async;

namespace detail {

struct AsyncPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            const auto next = done.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }
};

template <typename T>
struct AsyncPromise : AsyncPromiseBase {
    std::optional<T> value;
    void return_value(T result) { value = std::move(result); }
    T take() {
        rethrow();
        return std::move(*value);
    }
};

template <>
struct AsyncPromise<void> : AsyncPromiseBase {
    void return_void() {}
    void take() const { rethrow(); }
};

} // namespace detail

template <typename T = void>
class [[nodiscard]] Async {
public:
    struct promise_type : detail::AsyncPromise<T> {
        Async get_return_object() { return Async(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Async& operator=(Async&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;
    ~Async() { destroy(); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

    // For the outermost coroutine, which nothing awaits.
    void start() { handle_.resume(); }
    bool isDone() const { return !handle_ || handle_.done(); }
    // Once done: the error it ended with, if any.
    std::exception_ptr error() const { return handle_ ? handle_.promise().error : nullptr; }

private:
    explicit Async(Handle handle) : handle_(handle) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

} // namespace kivo
