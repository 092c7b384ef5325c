#pragma once
// Apple events on Linux. The one scriptable app here is Kivo's own stand-in for the desktop's
// settings, the bundle whose scripting definition lists them: it always runs (in Kivo itself)
// and answers the standard get-data and set-data events for the dark appearance through the
// desktop's own tools. No other app takes Apple events, so nothing else runs, nothing starts
// and every other send gets the system's "application isn't running" error.
#include "Platform/AppleEventTransport.h"
#include "Platform/DesktopAppearance.h"

namespace kivo {

class DesktopSettingsHost final : public AppleEventTransport {
public:
    // The ids the settings' capabilities are known by, in stored usage counts too.
    static constexpr std::string_view bundleID = "com.apple.systemevents";
    static constexpr std::string_view notRunningDescription = "The application isn't running.";
    // The reply's error number when the desktop's tool failed; its text says why.
    static constexpr std::int32_t handlerFailed = -10000;
    static constexpr std::int32_t wrongDataType = -1703;

    // `bundleURL` is where the definition was read from, `pid` the process that answers (Kivo).
    // Without a bundle (none installed) it is the transport of a system without scriptable apps.
    DesktopSettingsHost(std::optional<Url> bundleURL, std::int32_t pid, DesktopAppearance& appearance);

    std::vector<RunningApp> runningApps(std::string_view bundleID) override;
    Opened openInBackground(const Url& bundleURL) override;
    Reply send(const AppleEventDescriptor& event, std::chrono::duration<double> timeout) override;

private:
    AppleEventDescriptor answer(const AppleEventDescriptor::Event& event);

    std::optional<Url> bundleURL_;
    std::int32_t pid_;
    DesktopAppearance& appearance_;
};

} // namespace kivo
