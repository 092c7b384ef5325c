#pragma once
// Apple events on Linux: no app here takes them, so nothing runs, nothing starts and every
// send gets the system's "application isn't running" error.
#include "Platform/AppleEventTransport.h"

namespace kivo {

class NoScriptableAppsTransport final : public AppleEventTransport {
public:
    static constexpr std::string_view notRunningDescription = "The application isn't running.";

    std::vector<RunningApp> runningApps(std::string_view bundleID) override;
    Opened openInBackground(const Url& bundleURL) override;
    Reply send(const AppleEventDescriptor& event, std::chrono::duration<double> timeout) override;
};

} // namespace kivo
