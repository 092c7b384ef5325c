#pragma once
// The history's way to its store: the opened store, and every call to it run on the store's own
// worker thread with its result brought back to the main thread. Results are dropped once the
// owner is gone or the call was cancelled, so the parts of the history may capture themselves.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardHistoryStore.h"

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace kivo {

class ClipboardModelStore {
public:
    using Store = std::shared_ptr<ClipboardHistoryStore>;

    // A store call's value, or the error it threw.
    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };

    ClipboardModelStore(Executor& storeThread, MainQueue& main) : storeThread_(storeThread), main_(main) {}
    ClipboardModelStore(const ClipboardModelStore&) = delete;
    ClipboardModelStore& operator=(const ClipboardModelStore&) = delete;

    const Store& store() const { return store_; }
    void setStore(Store store) { store_ = std::move(store); }
    bool isOpen() const { return store_ != nullptr; }
    // Expires with this object: queued calls check it before they touch their owner.
    std::weak_ptr<bool> alive() const { return alive_; }
    MainQueue& main() const { return main_; }

    // Runs `work` on the store thread and `then` back on the main thread, unless the owner is gone
    // or the call was cancelled by then.
    template <typename T>
    TaskHandle run(std::function<T(ClipboardHistoryStore&, std::stop_token)> work, std::function<void(Outcome<T>)> then);

    // Waits at most `timeout` for `work` on the main thread; none when it did not finish in time.
    template <typename T>
    std::optional<Outcome<T>> wait(std::function<T(ClipboardHistoryStore&)> work, std::chrono::milliseconds timeout);

    // The text shown for a failure; none for no error.
    static std::optional<std::string> messageOf(std::exception_ptr error);
    static bool isCancellation(std::exception_ptr error);

private:
    Executor& storeThread_;
    MainQueue& main_;
    Store store_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <typename T>
TaskHandle ClipboardModelStore::run(std::function<T(ClipboardHistoryStore&, std::stop_token)> work,
                                    std::function<void(Outcome<T>)> then) {
    std::weak_ptr<bool> alive = alive_;
    MainQueue& main = main_;
    return storeThread_.run(TaskPriority::utility, [alive, store = store_, &main, work = std::move(work),
                                                    then = std::move(then)](std::stop_token stop) {
        auto outcome = std::make_shared<Outcome<T>>();
        try {
            outcome->value.emplace(work(*store, stop));
        } catch (...) {
            outcome->error = std::current_exception();
        }
        main.post([alive, stop, outcome, then] {
            // A cancelled call's outcome is never applied, whatever it was.
            if (alive.expired() || stop.stop_requested()) return;
            then(std::move(*outcome));
        });
    });
}

template <typename T>
std::optional<ClipboardModelStore::Outcome<T>> ClipboardModelStore::wait(std::function<T(ClipboardHistoryStore&)> work,
                                                                         std::chrono::milliseconds timeout) {
    if (!store_) return std::nullopt;
    auto promise = std::make_shared<std::promise<Outcome<T>>>();
    std::future<Outcome<T>> future = promise->get_future();
    storeThread_.run(TaskPriority::userInitiated, [store = store_, work = std::move(work), promise](std::stop_token) {
        Outcome<T> outcome;
        try {
            outcome.value.emplace(work(*store));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        promise->set_value(std::move(outcome));
    });
    if (future.wait_for(timeout) != std::future_status::ready) return std::nullopt;
    return future.get();
}

} // namespace kivo
