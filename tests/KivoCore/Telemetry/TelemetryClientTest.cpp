#include "KivoCore/Telemetry/TelemetryClient.h"

#include "SentSignals.h"

#include "Platform/Memory/MemoryBundle.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kivo;
using kivo::test::documentOf;
using kivo::test::SentSignal;
using kivo::test::sentSignals;

namespace {

const Url endpoint = *Url::parse("https://signals.example/v1/ingest");

struct TelemetryClientTest : testing::Test {
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    std::deque<std::function<void()>> queued;
    TelemetryClient::Dispatcher later = [this](std::function<void()> work) { queued.push_back(std::move(work)); };
    static void inlineDispatch(std::function<void()> work) { work(); }

    void runQueued() {
        while (!queued.empty()) {
            auto work = std::move(queued.front());
            queued.pop_front();
            work();
        }
    }
};

TEST_F(TelemetryClientTest, PostsEachSignalAsJsonToTheEndpoint) {
    TelemetryClient client(http, endpoint, inlineDispatch);
    client.initialize("1C5A3B8E-2F4D-4E6A-9B7C-0D1E2F3A4B5C", "com.corvane", true);
    client.signal("Action.invoked", {{"feature", "clipboard"}, {"interaction", "paste"}});

    auto requests = http->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, endpoint);
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(requests[0].timeout, TelemetryClient::sendTimeout);
    auto document = documentOf(requests[0]);
    EXPECT_EQ(document["appID"], "1C5A3B8E-2F4D-4E6A-9B7C-0D1E2F3A4B5C");
    EXPECT_EQ(document["namespace"], "com.corvane");
    EXPECT_EQ(document["testMode"], true);
    EXPECT_EQ(sentSignals(*http),
              (std::vector<SentSignal>{{"Action.invoked", {{"feature", "clipboard"}, {"interaction", "paste"}}}}));
}

TEST_F(TelemetryClientTest, SendsOnlyThroughTheDispatcher) {
    TelemetryClient client(http, endpoint, later);
    client.initialize("app", "com.corvane", false);
    client.signal("App.launched", {});
    EXPECT_TRUE(http->requests().empty());

    runQueued();
    EXPECT_EQ(sentSignals(*http), (std::vector<SentSignal>{{"App.launched", {}}}));
}

TEST_F(TelemetryClientTest, WorkQueuedBeforeTheClientWentAwaySendsNothing) {
    {
        TelemetryClient client(http, endpoint, later);
        client.initialize("app", "com.corvane", false);
        client.signal("App.launched", {});
    }
    runQueued();
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(TelemetryClientTest, NothingIsSentBeforeInitialisation) {
    int dispatched = 0;
    TelemetryClient client(http, endpoint, [&](std::function<void()> work) { ++dispatched, work(); });
    client.signal("App.launched", {});
    EXPECT_EQ(dispatched, 0);
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(TelemetryClientTest, WithoutASecureEndpointNothingIsKeptOrSent) {
    struct Case {
        std::string name;
        std::optional<Url> endpoint;
    };
    for (const Case& row : {Case{"none", std::nullopt}, Case{"plainHttp", Url::parse("http://signals.example/")},
                            Case{"noHost", Url::parse("https:///ingest")}}) {
        SCOPED_TRACE(row.name);
        int dispatched = 0;
        TelemetryClient client(http, row.endpoint, [&](std::function<void()> work) { ++dispatched, work(); });
        client.initialize("app", "com.corvane", false);
        client.signal("App.launched", {});
        EXPECT_FALSE(client.isConfigured());
        EXPECT_EQ(dispatched, 0);
    }
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(TelemetryClientTest, EndpointComesFromTheBundle) {
    const std::string key(TelemetryClient::endpointKey);
    MemoryBundle configured(DefaultsValue::Dictionary{{key, endpoint.string()}});
    MemoryBundle wrongType(DefaultsValue::Dictionary{{key, 7}});
    MemoryBundle empty(DefaultsValue::Dictionary{});
    EXPECT_TRUE(TelemetryClient(http, configured, inlineDispatch).isConfigured());
    EXPECT_FALSE(TelemetryClient(http, wrongType, inlineDispatch).isConfigured());
    EXPECT_FALSE(TelemetryClient(http, empty, inlineDispatch).isConfigured());
}

TEST_F(TelemetryClientTest, DeliveryFailuresAreDropped) {
    http->enqueue(HttpError(HttpError::Kind::timedOut));
    http->enqueue(HttpResponse{500, {}, {}});
    TelemetryClient client(http, endpoint, inlineDispatch);
    client.initialize("app", "com.corvane", false);
    EXPECT_NO_THROW(client.signal("App.installed", {}));
    EXPECT_NO_THROW(client.signal("App.launched", {}));
    EXPECT_EQ(http->requests().size(), 2u);
}

} // namespace
