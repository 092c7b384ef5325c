#pragma once
// Decides which usage signals Kivo sends and when: install and launch, launcher openings, the
// active day, the first use of each feature per opening and every action. It stays silent for
// the run when the user opted out or the app identifier is missing or malformed.
// Main thread only; the SDK's callbacks are called there and must not block.
#include "KivoCore/Telemetry/TelemetryClient.h"
#include "Platform/Bundle.h"
#include "Platform/RawValue.h"
#include "Platform/UserDefaults.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "KivoCore/Telemetry/UsageSignals.h"

namespace kivo {

class TelemetryService final : public UsageSignals {
public:
    using Date = std::chrono::system_clock::time_point;
    using Parameters = std::map<std::string, std::string>;

    // The two operations of the analytics client.
    struct SDK {
        std::function<void(const std::string& appID, bool testMode)> initialize;
        std::function<void(const std::string& name, const Parameters& parameters)> signal;

        // Our own client, under the namespace "com.corvane".
        static SDK live(std::shared_ptr<TelemetryClient> client);
    };

    static constexpr std::string_view enabledKey = "KivoTelemetryEnabled";
    static constexpr std::string_view hasReportedInstallKey = "KivoTelemetryHasReportedInstall";
    static constexpr std::string_view lastActiveDayKey = "KivoTelemetryLastActiveDay";
    // The information-dictionary key of the analytics app identifier.
    static constexpr std::string_view appIDKey = "KivoTelemetryAppID";
    static constexpr std::string_view signalNamespace = "com.corvane";

    // The app identifier from the bundle, when it is a string.
    static std::optional<std::string> bundleAppID(const Bundle& bundle);
    // "yyyy-MM-dd" of the Gregorian calendar in GMT.
    static std::string dayText(Date date);

    TelemetryService(std::optional<std::string> appID, UserDefaults& defaults, bool testMode,
                     std::function<Date()> now, SDK sdk);

    // Once at launch; later calls do nothing.
    void start();
    // From the panel's present callback.
    void launcherOpened();
    // The panel's dismiss callback sets it to false.
    bool isLauncherOpen() const { return isLauncherOpen_; }
    void setIsLauncherOpen(bool open) { isLauncherOpen_ = open; }

    void featureUsed(Feature feature) override;
    void actionInvoked(Feature feature, Interaction interaction) override;

    bool hasStarted() const { return hasStarted_; }
    const std::optional<std::string>& appID() const { return appID_; }

private:
    bool isOptedOut() const;
    void reportActiveDay();

    std::optional<std::string> appID_;
    UserDefaults* defaults_;
    bool testMode_;
    std::function<Date()> now_;
    SDK sdk_;
    bool hasStarted_ = false;
    bool isLauncherOpen_ = false;
    std::set<std::string> usedFeatures_;
};

std::string_view rawValue(TelemetryService::Feature feature);
template <>
std::optional<TelemetryService::Feature> fromRaw<TelemetryService::Feature>(std::string_view raw);

std::string_view rawValue(TelemetryService::Interaction interaction);
template <>
std::optional<TelemetryService::Interaction> fromRaw<TelemetryService::Interaction>(std::string_view raw);

} // namespace kivo
