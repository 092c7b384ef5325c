#pragma once
// The query a launch asks to type. The command list loads after the panel opens, and a query typed
// before it has would search an empty list, so it waits for the load. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace kivo {

class LaunchQuery {
public:
    explicit LaunchQuery(std::function<void(std::string)> type) : type_(std::move(type)) {}

    // Typed now when the commands have loaded, else kept (the last one wins) until they have.
    void type(std::string query);
    void commandsLoaded();

private:
    std::function<void(std::string)> type_;
    bool loaded_ = false;
    std::optional<std::string> pending_;
};

} // namespace kivo
