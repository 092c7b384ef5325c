/*
 * Pins the rules of OvixQuestions: when a query is worth asking the assistant, which word spans
 * exist for a given word count, how a log level is read from an environment value and then fixed
 * for the process, and how Scope values compare and hash. Each table row names the edge it covers,
 * and that name becomes the generated test name.
 */
#include "KivoCore/Assistant/OvixQuestions.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

using namespace kivo;
using OvixQuestions::Scope;
using OvixQuestions::Span;

namespace {

struct AskCase {
    std::string name;
    std::string query;
    std::optional<int> bestLocalScore;
    bool asked;
};

class OvixShouldAsk : public testing::TestWithParam<AskCase> {};

// A query shorter than three characters after trimming is never asked. A best local score of 800
// or more stops the question only for one- or two-word queries. Characters are counted as grapheme
// clusters, so a precomposed accent, a decomposed accent and a flag pair each count as one.
// Unicode spaces and tabs are trimmed but a line break is not. Words split only on plain spaces,
// with empty pieces dropped, and a space followed by a combining mark does not split.
TEST_P(OvixShouldAsk, DecidesWhetherToAsk) {
    const auto& c = GetParam();
    EXPECT_EQ(OvixQuestions::shouldAsk(c.query, c.bestLocalScore), c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OvixShouldAsk,
    testing::Values(
        AskCase{"TwoCharactersNoHit", "ab", std::nullopt, false},
        AskCase{"ThreeCharactersNoHit", "abc", std::nullopt, true},
        AskCase{"TwoCharactersInsideSpaces", "  ab  ", std::nullopt, false},
        AskCase{"TwoCharactersInsideTabs", "\tab\t", std::nullopt, false},
        AskCase{"TwoCharactersInsideNoBreakSpaces", "\u00A0ab\u3000", std::nullopt, false},
        AskCase{"LineBreakIsNotTrimmedAndCounts", "ab\n", std::nullopt, true},
        AskCase{"CountsCharactersNotBytes", "\u00E9\u00E9", std::nullopt, false},
        AskCase{"DecomposedAccentsAreOneCharacterEach", "e\u0301e\u0301", std::nullopt, false},
        AskCase{"FlagIsOneCharacter", "\U0001F1EB\U0001F1F7a", std::nullopt, false},
        AskCase{"OneWordStrongMatch", "safari", 900, false},
        AskCase{"TwoWordsStrongMatch", "open safari", 900, false},
        AskCase{"ThreeWordsStrongMatch", "open safari now", 900, true},
        AskCase{"OneWordJustBelowStrong", "saf", 799, true},
        AskCase{"OneWordAtStrong", "saf", 800, false},
        AskCase{"NegativeScore", "abc", -40, true},
        AskCase{"DoubledSpaceGivesNoEmptyWord", "turn  on wifi", 800, true},
        AskCase{"DoubledSpacesBetweenTwoWords", "turn    on", 800, false},
        AskCase{"OuterSpacesAreNotWords", "  turn on  ", 800, false},
        AskCase{"TabDoesNotSeparateWords", "turn\ton\twifi", 800, false},
        AskCase{"SpaceWithCombiningMarkDoesNotSeparate", "turn \u0301on wifi", 800, false}),
    [](const auto& info) { return info.param.name; });

struct SpanCase {
    std::string name;
    int wordCount;
    std::vector<Span> spans;
};

class OvixSpans : public testing::TestWithParam<SpanCase> {};

// Spans are half-open word ranges ordered by start and then by end. Zero or negative counts give
// no spans.
TEST_P(OvixSpans, EnumeratesEveryContiguousSpan) {
    EXPECT_EQ(OvixQuestions::spans(GetParam().wordCount), GetParam().spans);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OvixSpans,
    testing::Values(
        SpanCase{"ZeroWords", 0, {}},
        SpanCase{"NegativeCount", -2, {}},
        SpanCase{"OneWord", 1, {{0, 1}}},
        SpanCase{"TwoWords", 2, {{0, 1}, {0, 2}, {1, 2}}},
        SpanCase{"ThreeWords", 3, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}}),
    [](const auto& info) { return info.param.name; });

// 40 words give n(n+1)/2 = 820 spans, from {0,1} to {39,40}, with no upper limit on the word
// count.
TEST(OvixSpans, HasNoCapOnWords) {
    auto spans = OvixQuestions::spans(40);
    ASSERT_EQ(spans.size(), 40u * 41u / 2u);
    EXPECT_EQ(spans.front(), (Span{0, 1}));
    EXPECT_EQ(spans.back(), (Span{39, 40}));
}

struct LevelCase {
    std::string name;
    std::optional<std::string> value;
    OvixLogLevel level;
};

class OvixLogLevelParse : public testing::TestWithParam<LevelCase> {};

// The value is trimmed of whitespace, including line breaks, and matched without regard to case
// against a whole level name. Empty, unknown, prefixed or internally spaced values mean off.
TEST_P(OvixLogLevelParse, ReadsTheEnvironmentValue) {
    const auto& value = GetParam().value;
    EXPECT_EQ(OvixQuestions::logLevel(value ? std::optional<std::string_view>(*value) : std::nullopt),
              GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OvixLogLevelParse,
    testing::Values(
        LevelCase{"Absent", std::nullopt, OvixLogLevel::off},
        LevelCase{"Empty", "", OvixLogLevel::off},
        LevelCase{"Debug", "debug", OvixLogLevel::debug},
        LevelCase{"CapitalsWithSpaceAndLineBreak", " DEBUG\n", OvixLogLevel::debug},
        LevelCase{"Info", "info", OvixLogLevel::info},
        LevelCase{"Warn", "\tWarn\r\n", OvixLogLevel::warn},
        LevelCase{"Error", "ERROR", OvixLogLevel::error},
        LevelCase{"Off", "off", OvixLogLevel::off},
        LevelCase{"UnknownWord", "verbose", OvixLogLevel::off},
        LevelCase{"InnerSpace", "de bug", OvixLogLevel::off},
        LevelCase{"Prefix", "debugging", OvixLogLevel::off}),
    [](const auto& info) { return info.param.name; });

} // namespace

// The no-argument logLevel reads KIVO_LOG_LEVEL once and keeps that result. It must equal parsing
// the saved value, and after the variable is changed to a level guaranteed to differ it still
// returns the first result. fileRouteLoggingEnabled follows whether that kept level is debug.
TEST(OvixLogLevel, ProcessLevelIsReadOnce) {
    const char* original = std::getenv("KIVO_LOG_LEVEL");
    std::optional<std::string> saved = original ? std::optional<std::string>(original) : std::nullopt;

    OvixLogLevel first = OvixQuestions::logLevel();
    EXPECT_EQ(first, OvixQuestions::logLevel(saved ? std::optional<std::string_view>(*saved) : std::nullopt));
    EXPECT_EQ(OvixQuestions::fileRouteLoggingEnabled(), first == OvixLogLevel::debug);

    kivo::test::ScopedEnvironment environment;
    environment.set("KIVO_LOG_LEVEL", first == OvixLogLevel::debug ? "off" : "debug");
    EXPECT_EQ(OvixQuestions::logLevel(), first);
    EXPECT_EQ(OvixQuestions::fileRouteLoggingEnabled(), first == OvixLogLevel::debug);
}

// rawValue and fromRaw are inverse for every level, but fromRaw is case-sensitive, so Debug is
// rejected even though logLevel's parsing accepts it.
TEST(OvixLogLevel, RawValuesRoundTrip) {
    for (auto level : {OvixLogLevel::debug, OvixLogLevel::info, OvixLogLevel::warn, OvixLogLevel::error,
                       OvixLogLevel::off})
        EXPECT_EQ(fromRaw<OvixLogLevel>(rawValue(level)), level);
    EXPECT_EQ(fromRaw<OvixLogLevel>("Debug"), std::nullopt);
}

// Scopes compare by kind and by their string, so the menu and sections of the same app differ. The
// set keeps five distinct values from seven inserts, which needs a std::hash for Scope that agrees
// with equality.
TEST(OvixScope, EqualByCaseAndString) {
    EXPECT_EQ(Scope::commands(), Scope::commands());
    EXPECT_EQ(Scope::menu("Mail"), Scope::menu("Mail"));
    EXPECT_NE(Scope::menu("Mail"), Scope::sections("Mail"));
    EXPECT_NE(Scope::menu("Mail"), Scope::menu("Notes"));
    EXPECT_NE(Scope::commands(), Scope::files());
    EXPECT_NE(Scope::pane("Mail"), Scope::sections("Mail"));

    std::unordered_set<Scope> set{Scope::commands(), Scope::commands(), Scope::files(), Scope::menu("Mail"),
                                  Scope::sections("Mail"), Scope::pane("Mail"), Scope::menu("Mail")};
    EXPECT_EQ(set.size(), 5u);
}
