// What an Apple event meets on Linux, where no app is scriptable: the sender reports the
// transport's refusal to open the app as it is, so the runner shows the system's own words.
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "Platform/Linux/NoScriptableAppsTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace kivo;

TEST(LinuxAppleEvents, EveryCallFailsToOpenItsAppWithTheSystemsMessage) {
    NoScriptableAppsTransport transport;
    AppleEventSender sender(transport);
    const AppleEventCall call{Capability::App{"Music", "com.example.music", Url::fileURL("/Applications/Music.app", true)},
                              Capability::Operation::property({"pVol"}), AppleEventCall::Value::integer(20)};

    std::promise<std::optional<AppleEventSender::Failure>> done;
    auto result = done.get_future();
    sender.send(call, [&done](std::optional<AppleEventSender::Failure> failure) { done.set_value(std::move(failure)); });
    // The bound only keeps a broken sender from hanging the run.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), AppleEventSender::Failure::didNotOpen("The application isn't running."));
}
