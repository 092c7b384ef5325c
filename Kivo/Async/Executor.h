#pragma once
// Runs detached work off the main thread at one of the application's priorities.
// Work receives a stop token; the handle cancels it (a late result is then dropped by its caller).
#include <functional>
#include <stop_token>

namespace kivo {

enum class TaskPriority {
    userInitiated,  // reading menus, pressing items, building command lists, loading previews
    utility,        // prefetching, opening the clipboard store, building entries
    appleEvents,    // blocking event delivery, kept apart so it never starves the others
    background,     // reading text in clipboard images, one at a time, never in the user's way
};

class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::stop_source source) : source_(std::move(source)) {}
    void cancel() { source_.request_stop(); }
    bool isCancelled() const { return source_.stop_requested(); }
    std::stop_token token() const { return source_.get_token(); }

private:
    std::stop_source source_{std::nostopstate};
};

class Executor {
public:
    using Work = std::function<void(std::stop_token)>;
    virtual ~Executor() = default;
    virtual TaskHandle run(TaskPriority priority, Work work) = 0;
};

} // namespace kivo
