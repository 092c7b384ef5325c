#pragma once
// Moves each app Kivo opens into a transient systemd scope of its own under app.slice, as the
// desktop's own launchers do, so that stopping or restarting the unit Kivo runs in (its autostart
// service) leaves the app running. The calls go to the user's service manager over the session
// bus, one at a time on a thread of this object's own, never on the caller's.
#include "Platform/Logger.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace kivo {

class AppScopes {
public:
    // `busAddress`: the bus the service manager is on; none: the session bus of the environment.
    explicit AppScopes(Logger log, std::optional<std::string> busAddress = std::nullopt);
    // Gives up the call under way and those not yet made: the apps keep running either way.
    ~AppScopes();
    AppScopes(const AppScopes&) = delete;
    AppScopes& operator=(const AppScopes&) = delete;

    // Asks for `pid` to be moved into a scope named after `appId` (a desktop id or a program's
    // name) and returns at once. Where there is no service manager, or it refuses, the app stays
    // where it is; why is logged once, at the debug level.
    void adopt(std::int32_t pid, std::string appId);

    // "app-<appId>-<pid>.scope", with `appId` escaped as systemd escapes a name's part.
    static std::string unitName(std::string_view appId, std::int32_t pid);

private:
    void work(std::stop_token stop);

    Logger log_;
    std::optional<std::string> busAddress_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::pair<std::int32_t, std::string>> pending_;
    // A GCancellable, cancelled to end the call under way; opaque to keep GLib out of the header.
    void* cancellable_ = nullptr;
    std::jthread worker_;
};

} // namespace kivo
