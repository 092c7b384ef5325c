// What crosses the wire to the assistant service: request bodies, the signed string and its
// signature, the reading of error replies and Retry-After, and strict decoding of answers.
#include "KivoCore/Assistant/BackendAnswer.h"
#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Assistant/BackendReply.h"
#include "KivoCore/Assistant/BackendRequest.h"
#include "KivoCore/Assistant/RequestSignature.h"
#include "KivoCore/Assistant/SigningKey.h"
#include "tests/KivoCore/Assistant/AssistantTestCommands.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <cmath>

namespace kivo {
namespace {

using Json = nlohmann::json;
using test::assistantCommand;

// Turns hex into bytes with libsodium, sizing the output to half the input length. The ignore
// argument is null, so every literal passed here is an even-length run of hex digits with no
// separators.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr);
    return bytes;
}

// The first key of RFC 8032's Ed25519 test vectors.
const std::string rfcSeed = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";

// One row of the scope table: the scope and web-search flag passed in, and the exact JSON object
// expected under the body's scope key.
struct ScopeCase {
    const char* name;
    OvixQuestions::Scope scope;
    bool includeWebSearch;
    Json expected;
};

class ScopeBodyTest : public testing::TestWithParam<ScopeCase> {};

// The whole scope object is compared, so any extra key fails a row. The web-search flag appears
// only for the commands scope and is dropped for menu, sections and pane even when true is passed.
TEST_P(ScopeBodyTest, SendsOnlyTheKeysOfItsCase) {
    const auto& row = GetParam();
    // The candidate list is empty, so the body must still hold candidates as an empty JSON array
    // rather than omit it or send null.
    const Json body = Json::parse(BackendRequest::commands("wifi", row.scope, {}, row.includeWebSearch));
    EXPECT_EQ(body["scope"], row.expected);
    EXPECT_EQ(body["query"], "wifi");
    EXPECT_EQ(body["candidates"], Json::array());
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, ScopeBodyTest,
    testing::Values(
        ScopeCase{"CommandsWithWebSearch", OvixQuestions::Scope::commands(), true,
                  {{"kind", "commands"}, {"includeWebSearch", true}}},
        ScopeCase{"CommandsWithoutWebSearch", OvixQuestions::Scope::commands(), false,
                  {{"kind", "commands"}, {"includeWebSearch", false}}},
        ScopeCase{"MenuSendsAppOnly", OvixQuestions::Scope::menu("Mail"), true, {{"kind", "menu"}, {"app", "Mail"}}},
        ScopeCase{"SectionsSendsAppOnly", OvixQuestions::Scope::sections("Mail"), false,
                  {{"kind", "sections"}, {"app", "Mail"}}},
        ScopeCase{"PaneSendsNameOnly", OvixQuestions::Scope::pane("Sound"), true, {{"kind", "pane"}, {"name", "Sound"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The files scope has no commands encoding. Asking for one must throw a BackendError with code
// invalid_request, and since that code has no message of its own the user sees the generic
// could-not-reach text.
TEST(BackendRequestTest, FilesScopeIsRefusedAsAnInvalidRequest) {
    try {
        BackendRequest::commands("wifi", OvixQuestions::Scope::files(), {}, true);
        FAIL() << "the files scope was encoded";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.code(), "invalid_request");
        EXPECT_EQ(error.message(), "Kivo could not reach its service. Try again shortly.");
    }
}

TEST(BackendRequestTest, CandidatesKeepTheirOrderLabelsAndEmptyHints) {
    // One candidate of each command kind, in a fixed order, so the test checks both the kind label
    // sent for each kind and that the array keeps input order.
    const std::vector<Command> candidates = {
        assistantCommand("Wi-Fi", Command::Kind::setting, "Network"),
        assistantCommand("Safari", Command::Kind::app),
        assistantCommand("Copy", Command::Kind::menuItem),
        assistantCommand("Dark", Command::Kind::capability),
        assistantCommand("Row", Command::Kind::settingRow),
        assistantCommand("Search", Command::Kind::webSearch),
    };
    // Only the Wi-Fi setting has a hint. The others must still carry a hint key holding an empty
    // string.
    const Json body = Json::parse(BackendRequest::commands("q", OvixQuestions::Scope::commands(), candidates, true));
    const Json expected = Json::array({
        {{"kind", "System Settings"}, {"title", "Wi-Fi"}, {"hint", "Network"}},
        {{"kind", "Application"}, {"title", "Safari"}, {"hint", ""}},
        {{"kind", "Menu"}, {"title", "Copy"}, {"hint", ""}},
        {{"kind", "App Action"}, {"title", "Dark"}, {"hint", ""}},
        {{"kind", "Setting"}, {"title", "Row"}, {"hint", ""}},
        {{"kind", "Web Search"}, {"title", "Search"}, {"hint", ""}},
    });
    EXPECT_EQ(body["candidates"], expected);
}

// The fileTypes body holds only the query and includeFolders true. The files body sends each
// entry's name, containing folder and kind, plus classifyIntent, and it has a rankingMode key only
// in compact mode.
TEST(BackendRequestTest, FileBodiesCarryTheirFlagsAndOnlyACompactMode) {
    EXPECT_EQ(Json::parse(BackendRequest::fileTypes("invoice")),
              (Json{{"query", "invoice"}, {"includeFolders", true}}));
    const std::vector<FileEntry> entries = {
        FileEntry(Url::fileURL("/home/ab/Documents/a.pdf", false), 12, FileEntry::distantPast, FileEntry::Kind::file),
        FileEntry::folder(Url::fileURL("/Apps", true)),
        FileEntry(Url::fileURL("/home/abc/x.txt", false), 1, FileEntry::distantPast, FileEntry::Kind::file),
        FileEntry(Url::fileURL("/home/ab/b.txt", false), 1, FileEntry::distantPast, FileEntry::Kind::file),
    };
    // Standard ranking must leave rankingMode out entirely rather than send it as a value.
    const Json standard = Json::parse(BackendRequest::files("q", entries, true, BackendRequest::RankingMode::standard,
                                                            std::string("/home/ab")));
    EXPECT_FALSE(standard.contains("rankingMode"));
    EXPECT_EQ(standard["classifyIntent"], true);
    // Home is shortened by whole folders only: /home/abc is not inside /home/ab.
    EXPECT_EQ(standard["files"], (Json::array({
                                     {{"name", "a.pdf"}, {"folder", "~/Documents"}, {"kind", "file"}},
                                     {{"name", "Apps"}, {"folder", "/"}, {"kind", "folder"}},
                                     {{"name", "x.txt"}, {"folder", "/home/abc"}, {"kind", "file"}},
                                     {{"name", "b.txt"}, {"folder", "~"}, {"kind", "file"}},
                                 })));
    // With no home and no entries nothing is shortened and files is an empty array. classifyIntent
    // is false here, but the test does not check it.
    const Json compact =
        Json::parse(BackendRequest::files("q", {}, false, BackendRequest::RankingMode::compact, std::nullopt));
    EXPECT_EQ(compact["rankingMode"], "compact");
    EXPECT_EQ(compact["files"], Json::array());
}

// Signing an empty message with a key built from the 32-byte seed must give exactly the expected
// signature bytes.
TEST(RequestSignatureTest, KeyFromSeedSignsAsTheStandardSays) {
    const auto seed = fromHex(rfcSeed);
    const SigningKey key(seed);
    const auto signature = key.sign({});
    EXPECT_EQ(std::vector<std::uint8_t>(signature.begin(), signature.end()),
              fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
                      "6bd25bf5f0595bbe24655141438e7a100b"));
}

// A seed must be exactly 32 bytes. Lengths of 0, 31, 33 and 64 each throw SigningError, and 64,
// twice the accepted length, is refused as well.
TEST(RequestSignatureTest, KeysOfAnyOtherLengthAreRefused) {
    for (std::size_t size : {0u, 31u, 33u, 64u}) {
        const std::vector<std::uint8_t> seed(size, 7);
        EXPECT_THROW(SigningKey{seed}, SigningError) << size << " bytes";
    }
}

// Pins the canonical string as six newline-separated lines: POST, the path, the timestamp, the
// nonce, then two hex digests derived from the body and the token. The method is not a parameter,
// so the string always begins with POST. The last check pins the base64 signature of that exact
// string.
TEST(RequestSignatureTest, SignedStringAndSignatureForAFixedRequest) {
    const std::string body = R"({"query":"wifi"})";
    const std::string text = RequestSignature::signedString(
        "/v1/rank/commands", "1700000000123", "6F9619FF-8B86-4011-B42D-00C04FC964FF", bytesOf(body), "t0ken");
    EXPECT_EQ(text,
              "POST\n/v1/rank/commands\n1700000000123\n6F9619FF-8B86-4011-B42D-00C04FC964FF\n"
              "f0cd6e9a65db6458bdc17e4db16706d95808206184f4e9c3bce88f007e4e053e\n"
              "b46c09677343261f0b439a472422225e3a230c9c094d6ab16762e2036b597053");
    const SigningKey key(fromHex(rfcSeed));
    EXPECT_EQ(RequestSignature::signature(key, text),
              "WIUxSusnwu7/0S+tVE8BadpnCTyMncxJYdfQAF14/8e+sHuGWlifLuLMm8PXeTXhzs3cA0dKyDsIhGJLTjyjDg==");
}

// An empty token still gets its own line, so there are still five separators and six lines. The
// final line is the digest computed from the empty token.
TEST(RequestSignatureTest, EmptyTokenStillGivesSixLinesEndingInTheEmptyDigest) {
    const std::string text = RequestSignature::signedString("/v1/warmup", "1", "N", bytesOf("{}"), "");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_TRUE(text.ends_with("\ne3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

// header is the raw Retry-After value, or absent. seconds is the delay expected back, or none when
// the value must be rejected.
struct RetryCase {
    const char* name;
    std::optional<std::string> header;
    std::optional<double> seconds;
};

class RetryAfterTest : public testing::TestWithParam<RetryCase> {};

// Decimal, fraction, exponent, hexadecimal and leading-plus forms all parse. Surrounding spaces,
// trailing text, HTTP dates, inf, nan, negatives and values that overflow a double give none. Zero
// is kept as 0.0 and is not treated as absent.
TEST_P(RetryAfterTest, ReadsOnlyAWholeFiniteNonNegativeNumber) {
    EXPECT_EQ(BackendReply::retryAfter(GetParam().header), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RetryAfterTest,
    testing::Values(RetryCase{"Whole", "30", 30.0}, RetryCase{"Fraction", "1.5", 1.5},
                    RetryCase{"Exponent", "2e1", 20.0}, RetryCase{"Hexadecimal", "0x10", 16.0},
                    RetryCase{"PlusSign", "+3", 3.0}, RetryCase{"Zero", "0", 0.0},
                    RetryCase{"Missing", std::nullopt, std::nullopt}, RetryCase{"Empty", "", std::nullopt},
                    RetryCase{"LeadingSpace", " 30", std::nullopt}, RetryCase{"TrailingSpace", "30 ", std::nullopt},
                    RetryCase{"HttpDate", "Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
                    RetryCase{"Infinity", "inf", std::nullopt}, RetryCase{"NotANumber", "nan", std::nullopt},
                    RetryCase{"Negative", "-1", std::nullopt}, RetryCase{"Overflow", "1e999", std::nullopt},
                    RetryCase{"TrailingText", "30s", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// status and body form the HTTP reply, and retryHeader is the optional Retry-After value. code and
// retryAfter are what the thrown BackendError must carry.
struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    std::optional<std::string> retryHeader;
    std::string code;
    std::optional<double> retryAfter;
};

class ErrorReplyTest : public testing::TestWithParam<ReplyCase> {};

// Any status outside 2xx throws, including the informational 199. The code is taken from a string
// error field of a JSON object body, and HTML, empty, non-string or non-object bodies give
// unavailable. Retry-After is read separately from the body, so the HTML row keeps 30 while a -1
// header gives none even beside a valid code.
TEST_P(ErrorReplyTest, GivesTheBodysCodeOrUnavailable) {
    const auto& row = GetParam();
    HttpResponse response{row.status, {}, bytesOf(row.body)};
    // The headers start empty, and a Retry-After is added only for rows that have one.
    if (row.retryHeader) response.headers.add("Retry-After", *row.retryHeader);
    try {
        BackendReply::answerBody(response);
        FAIL() << "an error status was read as an answer";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.code(), row.code);
        EXPECT_EQ(error.retryAfter(), row.retryAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ErrorReplyTest,
    testing::Values(ReplyCase{"RateLimited", 429, R"({"error":"rate_limited"})", "30", "rate_limited", 30.0},
                    ReplyCase{"HtmlBody", 429, "<html>busy</html>", "30", "unavailable", 30.0},
                    ReplyCase{"EmptyBody", 503, "", std::nullopt, "unavailable", std::nullopt},
                    ReplyCase{"CodeNotAString", 500, R"({"error":7})", std::nullopt, "unavailable", std::nullopt},
                    ReplyCase{"BodyNotAnObject", 500, R"(["error"])", std::nullopt, "unavailable", std::nullopt},
                    ReplyCase{"Capacity", 503, R"({"error":"capacity_exceeded","x":1})", "-1", "capacity_exceeded",
                              std::nullopt},
                    ReplyCase{"Informational", 199, R"({"error":"early"})", std::nullopt, "early", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// 200, 204 and 299 all return the raw body bytes unchanged, so the whole 2xx range up to its upper
// bound counts as success, not just 200.
TEST(BackendReplyTest, AnySuccessStatusIsTheAnswer) {
    for (int status : {200, 204, 299}) {
        const HttpResponse response{status, {}, bytesOf("body")};
        EXPECT_EQ(stringOf(BackendReply::answerBody(response)), "body") << status;
    }
}

// In a full answer, unknown top-level keys such as extra are ignored and an integer probability
// like 1 reads as 1.0. The extra cached flag inside usage does not break decoding, and
// candidateKinds maps each key to file or folder.
TEST(BackendAnswerTest, CompleteAnswerDecodesEveryPart) {
    const BackendAnswer answer = BackendAnswer::decode(R"({
        "probabilities": {"c0": 0.9, "c1": 1, "none": 0.05},
        "usage": {"input_tokens": 120, "output_tokens": 7, "cached": true},
        "webSearch": {"siteProbabilities": {"google": 0.7}, "termProbabilities": {"s0_1": 0.4}},
        "candidateKinds": {"c0": "file", "c1": "folder"},
        "interpretation": {"restriction": "broad", "extensions": ["pdf"], "includeFolders": false,
                           "requiresRanking": false, "rankingMode": "compact"},
        "extra": [1, 2]
    })");
    EXPECT_EQ(answer.probabilities, (std::map<std::string, double>{{"c0", 0.9}, {"c1", 1.0}, {"none", 0.05}}));
    // Usage compares as input tokens then output tokens: 120 and 7.
    EXPECT_EQ(answer.usage, (BackendAnswer::Usage{120, 7}));
    ASSERT_TRUE(answer.webSearch);
    EXPECT_EQ(answer.webSearch->siteProbabilities.at("google"), 0.7);
    EXPECT_EQ(answer.webSearch->termProbabilities->at("s0_1"), 0.4);
    EXPECT_EQ(answer.candidateKinds->at("c1"), FileEntry::Kind::folder);
    ASSERT_TRUE(answer.interpretation);
    EXPECT_EQ(answer.interpretation->restriction, FileSearchInterpretation::Restriction::broad);
    EXPECT_EQ(answer.interpretation->rankingMode, FileSearchInterpretation::RankingMode::compact);
}

// webSearch and candidateKinds sent as null decode as absent, and so does an omitted
// interpretation. An empty probabilities object is accepted.
TEST(BackendAnswerTest, OnlyProbabilitiesAndUsageIsComplete) {
    const BackendAnswer answer = BackendAnswer::decode(
        R"({"probabilities":{},"usage":{"input_tokens":0,"output_tokens":0},"webSearch":null,"candidateKinds":null})");
    EXPECT_TRUE(answer.probabilities.empty());
    EXPECT_FALSE(answer.webSearch);
    EXPECT_FALSE(answer.candidateKinds);
    EXPECT_FALSE(answer.interpretation);
}

struct DecodeCase {
    const char* name;
    std::string body;
};

class AnswerDecodingFailureTest : public testing::TestWithParam<DecodeCase> {};

// Each row must throw AnswerDecodingError with the fixed user message and a non-empty detail. No
// row may yield a partly decoded answer.
TEST_P(AnswerDecodingFailureTest, FailsTheWholeAnswer) {
    try {
        BackendAnswer::decode(GetParam().body);
        FAIL() << "decoded: " << GetParam().body;
    } catch (const AnswerDecodingError& error) {
        EXPECT_EQ(error.message(), "Ovix's answer could not be read.");
        EXPECT_FALSE(error.detail().empty());
    }
}

// A valid usage fragment is spliced into the rows so that each row fails only on the part it
// names. It is undefined after the table so the macro does not leak.
#define USAGE R"("usage":{"input_tokens":1,"output_tokens":2})"
// The rows pin the strict rules. usage needs both snake_case token counts as integers that fit,
// and probabilities must be an object of numbers. webSearch must be an object with
// siteProbabilities, and term values must be numbers. Candidate kinds may only be lowercase file
// or folder, interpretation must be an object that keeps its own rules, and the body must be valid
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AnswerDecodingFailureTest,
    testing::Values(
        DecodeCase{"NotJson", "probabilities"}, DecodeCase{"Empty", ""}, DecodeCase{"Array", "[]"},
        DecodeCase{"NoUsage", R"({"probabilities":{}})"},
        DecodeCase{"NoOutputTokens", R"({"probabilities":{},"usage":{"input_tokens":1}})"},
        DecodeCase{"CamelCaseTokens", R"({"probabilities":{},"usage":{"inputTokens":1,"outputTokens":2}})"},
        DecodeCase{"FractionalTokens", R"({"probabilities":{},"usage":{"input_tokens":1.5,"output_tokens":2}})"},
        DecodeCase{"HugeTokens", R"({"probabilities":{},"usage":{"input_tokens":99999999999,"output_tokens":2}})"},
        DecodeCase{"NoProbabilities", "{" USAGE "}"}, DecodeCase{"NullProbabilities", R"({"probabilities":null,)" USAGE "}"},
        DecodeCase{"ProbabilityAsText", R"({"probabilities":{"c0":"0.9"},)" USAGE "}"},
        DecodeCase{"ProbabilityAsBoolean", R"({"probabilities":{"c0":true},)" USAGE "}"},
        DecodeCase{"WebSearchWithoutSites", R"({"probabilities":{},"webSearch":{},)" USAGE "}"},
        DecodeCase{"TermsNotNumbers", R"({"probabilities":{},"webSearch":{"siteProbabilities":{},"termProbabilities":{"s0_0":[]}},)" USAGE "}"},
        DecodeCase{"WebSearchNotAnObject", R"({"probabilities":{},"webSearch":3,)" USAGE "}"},
        DecodeCase{"UnknownCandidateKind", R"({"probabilities":{},"candidateKinds":{"c0":"directory"},)" USAGE "}"},
        DecodeCase{"CapitalCandidateKind", R"({"probabilities":{},"candidateKinds":{"c0":"File"},)" USAGE "}"},
        DecodeCase{"InterpretationNotAnObject", R"({"probabilities":{},"interpretation":"files",)" USAGE "}"},
        DecodeCase{"InterpretationBreaksItsRules",
                   R"({"probabilities":{},"interpretation":{"restriction":"broad","extensions":["*.pdf"],)"
                   R"("includeFolders":false,"requiresRanking":true},)" USAGE "}"},
        DecodeCase{"BrokenUtf8", "{\"probabilities\":{\"c\xff\":0.5}," USAGE "}"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef USAGE

} // namespace
} // namespace kivo
