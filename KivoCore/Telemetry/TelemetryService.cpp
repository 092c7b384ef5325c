/*
 * Turns launcher events into analytics signals passed to the SDK's signal callback. start must
 * succeed first: it checks the opt-out, validates the app identifier, initializes the SDK and
 * sends the install and launch signals; until then every other event is ignored. launcherOpened
 * begins an opening and resets the features already reported, and featureUsed and actionInvoked
 * count only while an opening is in progress. The user defaults keep the opt-out, the install flag
 * and the last reported day across runs.
 */
#include "KivoCore/Telemetry/TelemetryService.h"

#include "Platform/Text.h"
#include "Platform/Uuid.h"

#include <cstdio>

namespace kivo {

namespace {

// Only a stored value that reads as the Boolean false opts out; a number counts when it is
// exactly 0 or 1, text never does.
bool readsAsFalse(const DefaultsValue& value) {
    if (const bool* flag = value.as<bool>()) return !*flag;
    if (const std::int64_t* number = value.as<std::int64_t>()) return *number == 0;
    if (const double* number = value.as<double>()) return *number == 0.0;
    return false;
}

bool readsAsTrue(const std::optional<DefaultsValue>& value) {
    // Anything but a true Boolean or a nonzero number, text included, counts as not yet reported,
    // so the install signal is sent.
    if (!value) return false;
    if (const bool* flag = value->as<bool>()) return *flag;
    if (const std::int64_t* number = value->as<std::int64_t>()) return *number != 0;
    if (const double* number = value->as<double>()) return *number != 0.0;
    return false;
}

std::optional<std::string> trimmedAppID(std::optional<std::string> appID) {
    if (!appID) return std::nullopt;
    // Trimmed here, once, so start checks and sends the same identifier.
    return text::trimmed(*appID);
}

} // namespace

TelemetryService::SDK TelemetryService::SDK::live(std::shared_ptr<TelemetryClient> client) {
    return SDK{
        [client](const std::string& appID, bool testMode) {
            client->initialize(appID, std::string(signalNamespace), testMode);
        },
        [client](const std::string& name, const Parameters& parameters) { client->signal(name, parameters); },
    };
}

std::optional<std::string> TelemetryService::bundleAppID(const Bundle& bundle) {
    return bundle.infoString(std::string(appIDKey));
}

std::string TelemetryService::dayText(Date date) {
    // Flooring a system_clock point to whole days yields the UTC calendar date; the format pads
    // month and day to two digits.
    std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

TelemetryService::TelemetryService(std::optional<std::string> appID, UserDefaults& defaults, bool testMode,
                                   std::function<Date()> now, SDK sdk)
    : appID_(trimmedAppID(std::move(appID))),
      defaults_(&defaults),
      testMode_(testMode),
      now_(std::move(now)),
      sdk_(std::move(sdk)) {}

bool TelemetryService::isOptedOut() const {
    std::optional<DefaultsValue> stored = defaults_->get(std::string(enabledKey));
    // A missing key means not opted out.
    return stored && readsAsFalse(*stored);
}

void TelemetryService::start() {
    if (hasStarted_) return;
    if (isOptedOut()) return;
    // A failed check leaves hasStarted_ false, so a later start tries again.
    if (!appID_ || !Uuid::parse(*appID_)) return;

    sdk_.initialize(*appID_, testMode_);
    hasStarted_ = true;

    // The flag is stored before sending so that a crash in between never reports a second install.
    if (!readsAsTrue(defaults_->get(std::string(hasReportedInstallKey)))) {
        defaults_->set(std::string(hasReportedInstallKey), true);
        sdk_.signal("App.installed", {});
    }
    sdk_.signal("App.launched", {});
}

void TelemetryService::launcherOpened() {
    // A second present while already open is ignored and does not clear the features already
    // reported.
    if (!hasStarted_ || isLauncherOpen_) return;
    isLauncherOpen_ = true;
    usedFeatures_.clear();
    sdk_.signal("Launcher.opened", {});
    reportActiveDay();
}

void TelemetryService::reportActiveDay() {
    std::string day = dayText(now_());
    // With no stored day the empty text sorts before any day, so the first opening reports one.
    std::string last = defaults_->string(std::string(lastActiveDayKey)).value_or("");
    // In this format text order is date order, so a clock set back sends nothing until the stored day has passed.
    if (!(last < day)) return;
    defaults_->set(std::string(lastActiveDayKey), day);
    sdk_.signal("Usage.activeDay", {{"usageDay", day}});
}

void TelemetryService::featureUsed(Feature feature) {
    if (!hasStarted_ || !isLauncherOpen_) return;
    // Checked again here so a launcher left open past midnight UTC still reports the new day when
    // it is used.
    reportActiveDay();
    std::string raw(rawValue(feature));
    if (usedFeatures_.insert(raw).second) sdk_.signal("Feature.used", {{"feature", raw}});
}

void TelemetryService::actionInvoked(Feature feature, Interaction interaction) {
    if (!hasStarted_ || !isLauncherOpen_) return;
    // Called first so a feature's first Feature.used precedes its Action.invoked; the action
    // itself is sent on every call.
    featureUsed(feature);
    sdk_.signal("Action.invoked", {{"feature", std::string(rawValue(feature))},
                                   {"interaction", std::string(rawValue(interaction))}});
}

std::string_view rawValue(TelemetryService::Feature feature) {
    using enum TelemetryService::Feature;
    switch (feature) {
    case menuActions: return "menuActions";
    case macActions: return "macActions";
    case fileSearch: return "fileSearch";
    case clipboard: return "clipboard";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

template <>
std::optional<TelemetryService::Feature> fromRaw<TelemetryService::Feature>(std::string_view raw) {
    // The search runs over allFeatures only.
    return fromRawAmong<TelemetryService::Feature>(TelemetryService::allFeatures, raw);
}

std::string_view rawValue(TelemetryService::Interaction interaction) {
    using enum TelemetryService::Interaction;
    switch (interaction) {
    case run: return "run";
    case open: return "open";
    case reveal: return "reveal";
    case preview: return "preview";
    case copy: return "copy";
    case copyPath: return "copyPath";
    case drag: return "drag";
    case paste: return "paste";
    }
    return "";
}

template <>
std::optional<TelemetryService::Interaction> fromRaw<TelemetryService::Interaction>(std::string_view raw) {
    return fromRawAmong<TelemetryService::Interaction>(TelemetryService::allInteractions, raw);
}

} // namespace kivo
