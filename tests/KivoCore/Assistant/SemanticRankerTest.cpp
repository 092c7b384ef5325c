// Turning the assistant's answers into one result: chunks, hits, the combine rule and the
// proposed web search; and the chunked requests a ranker sends.
#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Assistant/SemanticRanker.h"
#include "KivoCore/Commands/WebSearch.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ScriptedHttpClient.h"
#include "tests/KivoCore/Assistant/AssistantTestCommands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kivo {
namespace {

using test::assistantCommand;
using test::numberedCommands;
using Part = SemanticRanker::Part;

// Only the first three bytes are given; aggregate initialisation sets the other 29 to zero.
const std::array<std::uint8_t, 32> seed{1, 2, 3};

// Builds a scored hit from a title; the checks below compare hits only by title.
SemanticHit hit(const std::string& title, double p) { return {assistantCommand(title), p}; }

std::vector<std::string> titles(const std::vector<SemanticHit>& hits) {
    std::vector<std::string> result;
    for (const auto& h : hits) result.push_back(h.command.title());
    return result;
}

// groups cuts the list into consecutive slices of the given size. 255 commands at 254 give 254 and
// then 1, the last holding Command 254. Exactly 254 gives one chunk, and an empty list gives no
// chunks.
TEST(SemanticRankerTest, GroupsCutConsecutiveChunks) {
    EXPECT_TRUE(SemanticRanker::groups({}, 254).empty());
    const auto chunks = SemanticRanker::groups(numberedCommands(255), 254);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 254u);
    ASSERT_EQ(chunks[1].size(), 1u);
    EXPECT_EQ(chunks[1][0].title(), "Command 254");
    EXPECT_EQ(SemanticRanker::groups(numberedCommands(254), 254).size(), 1u);
}

// Keys are c followed by the index within the chunk, so with three commands c3 and none are
// ignored, and c01 is not read as c1. The threshold is inclusive: c0 at 0.08 passes and c1 at
// 0.0799 fails. Hits keep chunk order.
TEST(SemanticRankerTest, HitsReadOnlyTheChunksKeysAtTheThreshold) {
    const auto chunk = numberedCommands(3);
    const std::map<std::string, double> probabilities = {
        {"c0", 0.08}, {"c1", 0.0799}, {"c2", 0.5}, {"c3", 0.99}, {"c01", 0.9}, {"none", 0.9}};
    const auto hits = SemanticRanker::hits(probabilities, chunk, 0.08);
    EXPECT_EQ(titles(hits), (std::vector<std::string>{"Command 0", "Command 2"}));
}

// combine sorts all hits by probability, highest first, and keeps four, keeping part order on
// ties, so the two 0.9 hits stay late then early. The none probability is the parts' minimum (0.7,
// 0.2, 0.4 give 0.2). Input tokens are summed (10+20+5=35), and the query is kept verbatim,
// trailing space included.
TEST(SemanticRankerTest, CombineKeepsTiesInPartOrderAndTheTopFour) {
    const std::vector<Part> parts = {
        {{hit("late 0.9", 0.9), hit("a", 0.2), hit("b", 0.3)}, 0.7, 10, std::nullopt},
        {{hit("early 0.9", 0.9), hit("c", 0.5)}, 0.2, 20, std::nullopt},
        {{hit("d", 0.1)}, 0.4, 5, std::nullopt},
    };
    const SemanticResult result = SemanticRanker::combine(parts, "Query ", Seconds(0.25));
    EXPECT_EQ(titles(result.hits), (std::vector<std::string>{"late 0.9", "early 0.9", "c", "b"}));
    EXPECT_EQ(result.noneProbability, 0.2);
    EXPECT_EQ(result.inputTokens, 35);
    EXPECT_EQ(result.query, "Query ");
    EXPECT_EQ(result.latency, Seconds(0.25));
}

// The first part that has a web search wins, even though a later one has a higher probability.
// With no parts, none is 1.0, the neutral start for taking a minimum, and there are no hits and no
// web search.
TEST(SemanticRankerTest, CombineTakesTheFirstWebSearchAndOneWhenThereAreNoParts) {
    const WebSearchHit first{WebSearch::sites()[1], {0, 1}, 0.6};
    const WebSearchHit second{WebSearch::sites()[0], {0, 1}, 0.9};
    const auto result = SemanticRanker::combine({{{}, 0.0, 0, std::nullopt}, {{}, 0.5, 0, first}, {{}, 0.5, 0, second}},
                                                "q", Seconds(0));
    EXPECT_EQ(result.webSearch, first);
    EXPECT_EQ(result.noneProbability, 0.0);
    const auto empty = SemanticRanker::combine({}, "q", Seconds(0));
    EXPECT_EQ(empty.noneProbability, 1.0);
    EXPECT_TRUE(empty.hits.empty());
    EXPECT_FALSE(empty.webSearch);
}

// sites are per-site probabilities and spans the optional span probabilities keyed as in an
// answer. words is the expected half-open range of query words.
struct WebCase {
    const char* name;
    std::map<std::string, double> sites;
    std::optional<std::map<std::string, double>> spans;
    std::string query;
    std::optional<std::string> site;  // none: no web search
    OvixQuestions::Span words;
};

class WebSearchAnswerTest : public testing::TestWithParam<WebCase> {};

// The site must be known and score high enough: 0.49 fails and an unknown id is ignored. A tie at
// 0.6 must pick google. A span key sA_B names inclusive word indices, so s1_2 becomes {1,3}. When
// none wins, even on a tie, the range is {0,0}, and all-zero or absent spans give every word. The
// site's own name at either end of the query is left out, regardless of case, and the hit carries
// the site's probability.
TEST_P(WebSearchAnswerTest, PicksSiteAndWords) {
    const auto& row = GetParam();
    const auto result = SemanticRanker::webSearch(row.sites, row.spans, WebSearch::words(row.query));
    if (!row.site) {
        EXPECT_FALSE(result);
        return;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->site.id, *row.site);
    EXPECT_EQ(result->words, row.words);
    EXPECT_EQ(result->probability, row.sites.at(*row.site));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WebSearchAnswerTest,
    testing::Values(
        WebCase{"TieGoesToTheEarlierSite", {{"youtube", 0.6}, {"google", 0.6}}, std::nullopt, "cat videos", "google",
                {0, 2}},
        WebCase{"BelowTheSiteThreshold", {{"google", 0.49}}, std::nullopt, "cat videos", std::nullopt, {}},
        WebCase{"NoSites", {}, std::nullopt, "cat videos", std::nullopt, {}},
        WebCase{"UnknownSiteIgnored", {{"altavista", 0.99}}, std::nullopt, "cat", std::nullopt, {}},
        WebCase{"SpansAllZeroGiveAllWords", {{"google", 0.8}}, std::map<std::string, double>{{"s0_0", 0}, {"none", 0}},
                "a b c", "google", {0, 3}},
        WebCase{"NoneWinsATie", {{"google", 0.8}}, std::map<std::string, double>{{"none", 0.3}, {"s0_1", 0.3}},
                "a b c", "google", {0, 0}},
        WebCase{"BestSpanIsInclusive", {{"google", 0.8}}, std::map<std::string, double>{{"s1_2", 0.8}, {"none", 0.1}},
                "a b c d", "google", {1, 3}},
        WebCase{"SiteNameLeadingIsDropped", {{"youtube", 0.9}}, std::nullopt, "youtube cat videos", "youtube", {1, 3}},
        WebCase{"SiteNameTrailingIsDropped", {{"wikipedia", 0.9}}, std::nullopt, "rome Wikipedia", "wikipedia",
                {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a minimal valid answer reporting 3 input tokens, so each request adds 3 to the summed
// tokens. extra is spliced before the closing brace and must start with a comma.
std::string answer(const std::string& probabilities, const std::string& extra = "") {
    return R"({"probabilities":)" + probabilities + R"(,"usage":{"input_tokens":3,"output_tokens":1})" + extra + "}";
}

class RankerRequestsTest : public testing::Test {
protected:
    // Each call builds a client on the current http and clock, so replacing http before calling
    // client() sends requests to the new script.
    std::shared_ptr<BackendClient> client() {
        return BackendClient::make(*Url::parse("https://ovix.test"), seed, std::nullopt, http, clock);
    }

    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    ManualClock clock;
};

// 255 commands split into chunks of 254 and 1, sent as two requests, and only one of them asks for
// web search. Sizes are sorted so the check does not depend on request order. Each answer's c0 is
// read against its own chunk, so one maps to Command 254, and tokens add up to 3 per request.
TEST_F(RankerRequestsTest, ChunksOf254AskForTheWebOnlyOnce) {
    for (int count : {254, 255}) {
        http = std::make_shared<ScriptedHttpClient>();
        http->enqueueBody(answer(R"({"c0":0.9,"none":0.3})"));
        http->enqueueBody(answer(R"({"c0":0.9,"none":0.3})"));
        const auto ranker = client()->makeRanker(OvixQuestions::Scope::commands(), numberedCommands(count));
        const SemanticResult result = ranker->rank("wifi", 0.08, {}, {});
        const auto requests = http->requests();
        ASSERT_EQ(requests.size(), count == 254 ? 1u : 2u) << count;
        std::vector<std::size_t> sizes;
        int webFlags = 0;
        for (const auto& request : requests) {
            const auto body = nlohmann::json::parse(stringOf(request.body));
            sizes.push_back(body["candidates"].size());
            webFlags += body["scope"]["includeWebSearch"].get<bool>() ? 1 : 0;
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(webFlags, 1);
        EXPECT_EQ(sizes, (count == 254 ? std::vector<std::size_t>{254} : std::vector<std::size_t>{1, 254}));
        // The second chunk's c0 is the 255th command.
        if (count == 255) {
            auto picked = titles(result.hits);
            std::sort(picked.begin(), picked.end());
            EXPECT_EQ(picked, (std::vector<std::string>{"Command 0", "Command 254"}));
        }
        EXPECT_EQ(result.inputTokens, count == 254 ? 3 : 6);
    }
}

// No candidates means no request, and the result is the same neutral one that combine gives for no
// parts.
TEST_F(RankerRequestsTest, NoCandidatesSendNothing) {
    const auto result = client()->makeRanker(OvixQuestions::Scope::commands(), {})->rank("wifi", 0.08, {}, {});
    EXPECT_TRUE(http->requests().empty());
    EXPECT_EQ(result.noneProbability, 1.0);
    EXPECT_EQ(result.inputTokens, 0);
}

// 300 commands make two chunks. The second reply is a 503 with code busy, and that BackendError
// escapes rank instead of a partial result.
TEST_F(RankerRequestsTest, OneFailingChunkFailsTheRank) {
    http->enqueueBody(answer(R"({"c0":0.9})"));
    http->enqueueBody(R"({"error":"busy"})", 503);
    const auto ranker = client()->makeRanker(OvixQuestions::Scope::commands(), numberedCommands(300));
    try {
        ranker->rank("wifi", 0.08, {}, {});
        FAIL() << "a failed chunk gave a result";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.code(), "busy");
    }
}

// The answer's webSearch becomes a proposal over the query's words: s1_2 covers cat videos, giving
// {1,3}. With a single part, the result's none probability is that answer's 0.1.
TEST_F(RankerRequestsTest, WebSearchOfTheAnswerIsProposedForTheQueryWords) {
    http->enqueueBody(answer(R"({"c0":0.5,"none":0.1})",
                             R"(,"webSearch":{"siteProbabilities":{"youtube":0.8},"termProbabilities":{"s1_2":0.9}})"));
    const auto result = client()
                            ->makeRanker(OvixQuestions::Scope::menu("Mail"), numberedCommands(1))
                            ->rank("youtube cat videos", 0.08, {}, {});
    ASSERT_TRUE(result.webSearch);
    EXPECT_EQ(result.webSearch->site.id, "youtube");
    EXPECT_EQ(result.webSearch->words, (OvixQuestions::Span{1, 3}));
    EXPECT_EQ(result.noneProbability, 0.1);
}

} // namespace
} // namespace kivo
