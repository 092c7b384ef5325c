#pragma once
// What sending Apple events needs from the system: the running copies of an app, starting
// one in the background, and sending an event that blocks until its reply.
#include "Platform/AppleEventDescriptor.h"
#include "Platform/Url.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

class AppleEventTransport {
public:
    // Error codes of the system that callers tell apart.
    static constexpr std::int32_t processNotFound = -600;  // the application isn't running
    static constexpr std::int32_t eventNotHandled = -1708;
    static constexpr std::int32_t timedOut = -1712;
    static constexpr std::int32_t noSuchObject = -1728;
    static constexpr std::int32_t notPermitted = -1743;  // the user has not allowed control of the app

    struct RunningApp {
        std::int32_t pid;
        std::optional<Url> bundleURL;  // none when the process has no bundle
        friend bool operator==(const RunningApp&, const RunningApp&) = default;
    };

    // What starting an app produced: the running app, an error description, or both absent
    // when the system gave neither.
    struct Opened {
        std::optional<RunningApp> app;
        std::optional<std::string> error;
    };

    struct SendError {
        std::int32_t code;
        std::string description;  // the error's localized description
        friend bool operator==(const SendError&, const SendError&) = default;
    };
    using Reply = std::variant<AppleEventDescriptor, SendError>;

    virtual ~AppleEventTransport() = default;

    // The running applications with this bundle id, in the system's order.
    virtual std::vector<RunningApp> runningApps(std::string_view bundleID) = 0;
    // Starts the app bundle at `bundleURL` without bringing it to the front or adding it to
    // the recent items, and blocks until it runs or fails to start.
    virtual Opened openInBackground(const Url& bundleURL) = 0;
    // Sends `event` to its target process and blocks for the reply, at most `timeout`.
    virtual Reply send(const AppleEventDescriptor& event, std::chrono::duration<double> timeout) = 0;
};

} // namespace kivo
