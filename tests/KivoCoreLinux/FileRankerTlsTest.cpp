// The file ranking over libcurl and the TLS stand-in of the service: stopping while a batch is in
// flight must abandon the request on the wire, not wait for its answer.
#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Files/FileRanker.h"
#include "Platform/CancellationError.h"
#include "Platform/Linux/CurlHttpClient.h"
#include "Platform/Memory/ManualClock.h"
#include "tests/Support/AssistantTestServer.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <future>

namespace kivo {
namespace {

using Json = nlohmann::json;
using testing::ElementsAre;

// Every file scores 0.9.
std::string scoreAll(const Json& body) {
    Json probabilities = Json::object();
    for (std::size_t i = 0; i < body["files"].size(); ++i) probabilities["c" + std::to_string(i)] = 0.9;
    return Json{{"probabilities", probabilities}, {"usage", {{"input_tokens", 1}, {"output_tokens", 1}}}}.dump();
}

// The first batch answers, the other is held by the service; the caller stops while it is in flight.
TEST(FileRankerServiceTest, StoppingWhileABatchIsInFlightEndsTheCallAndSendsNothingMore) {
    test::TempFolder temp;
    for (int i = 0; i < 130; ++i) temp.write("docs/f" + std::to_string(i) + "-9.pdf", "x");
    // Declared before the server, so they outlive its handler threads, which may still be reading them.
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::promise<void> heldArrived;
    std::future<void> held = heldArrived.get_future();
    std::atomic<bool> heldTooLong = false;
    test::AssistantTestServer server(temp.path());
    server.reply("/v1/files/types",
                 {.body = R"({"probabilities":{"document":0.8},"usage":{"input_tokens":3,"output_tokens":1}})"});
    server.respond("/v1/rank/files", [&](const test::AssistantTestServer::Request& request) {
        const Json body = Json::parse(request.body);
        if (body["files"].size() == 125) {
            heldArrived.set_value();
            if (release.wait_for(std::chrono::seconds(10)) != std::future_status::ready) heldTooLong = true;
        }
        return test::AssistantTestServer::Reply{.body = scoreAll(body)};
    });

    ManualClock clock{Clock::WallTime{std::chrono::seconds(1'700'000'000)}};
    const auto client = BackendClient::make(*Url::parse(server.baseURL()), server.seed(), std::nullopt,
                                            std::make_shared<CurlHttpClient>(server.caFile()), clock);
    auto index = std::make_shared<FileIndex>(std::vector<Url>{Url::fileURL(temp.path().string(), true)},
                                             std::vector<FileFolderAccess>{}, std::nullopt);
    index->waitForInitialScan();
    const FileRanker ranker(client, index);

    std::stop_source stop;
    std::vector<std::size_t> updates;
    EXPECT_THROW(ranker.rank("invoices", stop.get_token(),
                             [&](const SemanticResult& partial) {
                                 updates.push_back(partial.hits.size());
                                 // A newer query comes once the held batch is on the wire.
                                 EXPECT_EQ(held.wait_for(std::chrono::seconds(10)), std::future_status::ready);
                                 stop.request_stop();
                             }),
                 CancellationError);
    released.set_value();

    EXPECT_THAT(updates, ElementsAre(5u));
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.problem, "");
        paths.push_back(request.path);
    }
    EXPECT_THAT(paths, testing::UnorderedElementsAre("/v1/files/types", "/v1/rank/files", "/v1/rank/files"));
    EXPECT_FALSE(heldTooLong) << "the held request was waited for instead of abandoned";
}

} // namespace
} // namespace kivo
