#include "KivoCore/Telemetry/TelemetryService.h"

#include "SentSignals.h"

#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace std::chrono_literals;
using kivo::test::documentOf;
using kivo::test::SentSignal;
using kivo::test::sentSignals;
using Feature = TelemetryService::Feature;
using Interaction = TelemetryService::Interaction;
using Signals = std::vector<SentSignal>;

namespace {

constexpr std::string_view appID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const Url endpoint = *Url::parse("https://signals.example/v1/ingest");

std::chrono::system_clock::time_point at(std::chrono::year_month_day day, std::chrono::hours hour = 10h) {
    return std::chrono::sys_days(day) + hour;
}

const SentSignal installed{"App.installed", {}};
const SentSignal launched{"App.launched", {}};
const SentSignal opened{"Launcher.opened", {}};
SentSignal activeDay(const std::string& day) { return {"Usage.activeDay", {{"usageDay", day}}}; }
SentSignal featureUsed(const std::string& feature) { return {"Feature.used", {{"feature", feature}}}; }
SentSignal actionInvoked(const std::string& feature, const std::string& interaction) {
    return {"Action.invoked", {{"feature", feature}, {"interaction", interaction}}};
}

// The service over our real client, posting to a scripted HTTP client; sends run inline.
struct TelemetryServiceTest : testing::Test {
    MemoryUserDefaults defaults;
    ManualClock clock{at(std::chrono::year{2024} / 3 / 5)};
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    std::shared_ptr<TelemetryClient> client =
        std::make_shared<TelemetryClient>(http, endpoint, [](std::function<void()> work) { work(); });

    std::unique_ptr<TelemetryService> make(std::optional<std::string> id = std::string(appID), bool testMode = false) {
        return std::make_unique<TelemetryService>(std::move(id), defaults, testMode, [this] { return clock.wallNow(); },
                                                  TelemetryService::SDK::live(client));
    }
    // The signals sent since the last call.
    Signals drain() {
        Signals all = sentSignals(*http);
        Signals fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    std::size_t seen = 0;
};

TEST_F(TelemetryServiceTest, FirstRunReportsInstallThenLaunchLaterRunsOnlyLaunch) {
    auto first = make();
    first->start();
    EXPECT_EQ(drain(), (Signals{installed, launched}));
    EXPECT_EQ(defaults.boolean(std::string(TelemetryService::hasReportedInstallKey)), true);

    auto second = make();
    second->start();
    second->start();
    EXPECT_EQ(drain(), (Signals{launched}));
}

TEST_F(TelemetryServiceTest, ClientGetsTheAppIdentifierNamespaceAndTestMode) {
    auto service = make(std::string(appID), true);
    service->start();
    auto document = documentOf(http->requests().at(0));
    EXPECT_EQ(document["appID"], appID);
    EXPECT_EQ(document["namespace"], "com.corvane");
    EXPECT_EQ(document["testMode"], true);
}

TEST_F(TelemetryServiceTest, OptOutIsReadAtStart) {
    struct Case {
        std::string name;
        std::optional<DefaultsValue> stored;
        bool sends;
    };
    for (const Case& row : {Case{"absent", std::nullopt, true}, Case{"storedTrue", true, true},
                            Case{"storedFalse", false, false}, Case{"storedZero", 0, false},
                            Case{"storedOne", 1, true}, Case{"textDoesNotConvert", "NO", true}}) {
        SCOPED_TRACE(row.name);
        MemoryUserDefaults fresh;
        if (row.stored) fresh.set(std::string(TelemetryService::enabledKey), *row.stored);
        auto before = http->requests().size();
        TelemetryService service(std::string(appID), fresh, false, [this] { return clock.wallNow(); },
                                 TelemetryService::SDK::live(client));
        service.start();
        service.launcherOpened();
        EXPECT_EQ(service.hasStarted(), row.sends);
        EXPECT_EQ(http->requests().size() > before, row.sends);
        EXPECT_EQ(fresh.get(std::string(TelemetryService::hasReportedInstallKey)).has_value(), row.sends);
    }
}

TEST_F(TelemetryServiceTest, AppIdentifierIsTrimmedAndMustBeAUuid) {
    struct Case {
        std::string name;
        std::optional<std::string> id;
        std::optional<std::string> sentID;  // none when the service stays silent
    };
    const std::string lower = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    for (const Case& row : {Case{"surroundingSpaceAndNewline", "  " + std::string(appID) + "\n", std::string(appID)},
                            Case{"lowerCase", lower, lower}, Case{"notAUuid", "kivo-analytics", std::nullopt},
                            Case{"braced", "{" + std::string(appID) + "}", std::nullopt},
                            Case{"blank", " \n", std::nullopt}, Case{"missing", std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(row.name);
        auto service = make(row.id);
        service->start();
        service->launcherOpened();
        service->featureUsed(Feature::macActions);
        EXPECT_EQ(service->hasStarted(), row.sentID.has_value());
        Signals sent = drain();
        EXPECT_EQ(sent.empty(), !row.sentID);
        if (row.sentID) {
            EXPECT_EQ(documentOf(http->requests().back())["appID"], *row.sentID);
        }
    }
}

TEST_F(TelemetryServiceTest, AppIdentifierComesFromTheBundle) {
    const std::string key(TelemetryService::appIDKey);
    EXPECT_EQ(TelemetryService::bundleAppID(MemoryBundle(DefaultsValue::Dictionary{{key, std::string(appID)}})), appID);
    EXPECT_EQ(TelemetryService::bundleAppID(MemoryBundle(DefaultsValue::Dictionary{{key, 42}})), std::nullopt);
}

TEST_F(TelemetryServiceTest, TypingInTheMacScopeAndRunningARow) {
    auto service = make();
    service->start();
    drain();

    service->launcherOpened();
    for (int key = 0; key < 4; ++key) service->featureUsed(Feature::macActions);
    service->actionInvoked(Feature::macActions, Interaction::run);

    EXPECT_EQ(drain(), (Signals{opened, activeDay("2024-03-05"), featureUsed("macActions"),
                                actionInvoked("macActions", "run")}));
}

TEST_F(TelemetryServiceTest, EveryActionIsSentEachFeatureOncePerOpening) {
    auto service = make();
    service->start();
    service->launcherOpened();
    drain();

    service->actionInvoked(Feature::fileSearch, Interaction::preview);
    service->actionInvoked(Feature::fileSearch, Interaction::copyPath);
    service->actionInvoked(Feature::clipboard, Interaction::paste);
    EXPECT_EQ(drain(), (Signals{featureUsed("fileSearch"), actionInvoked("fileSearch", "preview"),
                                actionInvoked("fileSearch", "copyPath"), featureUsed("clipboard"),
                                actionInvoked("clipboard", "paste")}));
}

TEST_F(TelemetryServiceTest, NothingIsReportedWhileThePanelIsClosed) {
    auto service = make();
    service->start();
    drain();

    service->featureUsed(Feature::menuActions);
    service->actionInvoked(Feature::clipboard, Interaction::copy);
    EXPECT_EQ(drain(), Signals{});

    service->launcherOpened();
    service->launcherOpened();  // still presented: not a second opening
    service->featureUsed(Feature::menuActions);
    service->setIsLauncherOpen(false);
    service->featureUsed(Feature::menuActions);
    service->launcherOpened();
    service->featureUsed(Feature::menuActions);
    EXPECT_EQ(drain(), (Signals{opened, activeDay("2024-03-05"), featureUsed("menuActions"), opened,
                                featureUsed("menuActions")}));
}

TEST_F(TelemetryServiceTest, ActiveDayOncePerDayAndNotWhenTheClockGoesBack) {
    auto service = make();
    service->start();
    drain();
    auto reopen = [&] {
        service->setIsLauncherOpen(false);
        service->launcherOpened();
    };

    service->launcherOpened();
    reopen();
    EXPECT_EQ(drain(), (Signals{opened, activeDay("2024-03-05"), opened}));

    clock.setWallNow(at(std::chrono::year{2024} / 3 / 6, 0h));
    reopen();
    service->featureUsed(Feature::clipboard);
    EXPECT_EQ(drain(), (Signals{opened, activeDay("2024-03-06"), featureUsed("clipboard")}));
    EXPECT_EQ(defaults.string(std::string(TelemetryService::lastActiveDayKey)), "2024-03-06");

    clock.setWallNow(at(std::chrono::year{2024} / 3 / 4));
    reopen();
    EXPECT_EQ(drain(), (Signals{opened}));
}

TEST_F(TelemetryServiceTest, ActiveDayFromAnEarlierRunIsHonoured) {
    defaults.set(std::string(TelemetryService::lastActiveDayKey), "2024-03-05");
    auto service = make();
    service->start();
    service->launcherOpened();
    service->featureUsed(Feature::fileSearch);
    EXPECT_EQ(drain(), (Signals{installed, launched, opened, featureUsed("fileSearch")}));
}

TEST(TelemetryServiceDay, IsTheGregorianDayInGmt) {
    using namespace std::chrono;
    EXPECT_EQ(TelemetryService::dayText(system_clock::time_point{}), "1970-01-01");
    EXPECT_EQ(TelemetryService::dayText(sys_days(year{2024} / 2 / 29) + 23h + 59min + 59s), "2024-02-29");
    EXPECT_EQ(TelemetryService::dayText(sys_days(year{2025} / 1 / 1)), "2025-01-01");
    EXPECT_EQ(TelemetryService::dayText(sys_days(year{1969} / 12 / 31) + 12h), "1969-12-31");
}

TEST(TelemetryServiceRawValues, RoundTrip) {
    for (auto feature : TelemetryService::allFeatures) EXPECT_EQ(fromRaw<Feature>(rawValue(feature)), feature);
    for (auto interaction : TelemetryService::allInteractions)
        EXPECT_EQ(fromRaw<Interaction>(rawValue(interaction)), interaction);
    EXPECT_EQ(fromRaw<Feature>("MacActions"), std::nullopt);
    EXPECT_EQ(fromRaw<Interaction>("copypath"), std::nullopt);
}

} // namespace
