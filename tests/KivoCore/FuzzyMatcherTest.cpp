/*
 * Checks that the fuzzy matcher ranks a query against a title in tiers, with whole-title matches
 * at 1000, title prefixes near 900, later word prefixes in the 800s and in-order subsequences at
 * 799 or below, and that a missing match gives no score. One table of query and title cases feeds
 * three parameterized tests: the full score, the strong score, which must agree with the full
 * score from strongMatch up and give nothing below it, and the weak ceiling, which must never fall
 * under a real in-order score. A seeded random draw repeats the ceiling check over many titles.
 * The remaining tests pin down the pieces the score is built from: the title arena, query
 * preparation, word starts and the letter mask.
 */
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTargetArena.h"
#include "Platform/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>
#include <string>

using namespace kivo;

namespace {

// An empty expected value means the query must not match the title at all.
struct ScoreCase {
    std::string name;
    std::string query;
    std::string title;
    std::optional<int> expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ScoreCase& c) { return out << c.name; }

class FuzzyMatcherScore : public testing::TestWithParam<ScoreCase> {};

// The query is run through prepare first, so these cases also cover lowercasing and the dropping
// of plain spaces.
TEST_P(FuzzyMatcherScore, ScoresQueryAgainstTitle) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(FuzzyMatcher::score(FuzzyMatcher::prepare(c.query), MatchTarget(c.title)), c.expected)
        << "query \"" << c.query << "\" title \"" << c.title << "\"";
}

// Every letter of the query sits at a word start, which alone would score far above 799.
const std::string everyLetterAtWordStart = "ax bx cx dx ex fx gx hx ix jx kx lx mx nx ox px qx rx";

// The name lambda turns each case name into the test name, so every name must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FuzzyMatcherScore,
    testing::Values(
        ScoreCase{"whole_title_skipping_hyphen", "wifi", "Wi-Fi", 1000},
        ScoreCase{"whole_title_with_trailing_separators", "wifi", "wi-fi.", 1000},
        ScoreCase{"whole_title_with_trailing_colon", "wifi", "wifi:", 1000},
        ScoreCase{"whole_title_skipping_colon_and_space", "foobar", "Foo: Bar", 1000},
        ScoreCase{"dot_in_query_matches_itself", "wi.fi", "Wi.Fi", 1000},
        ScoreCase{"spaces_in_query_are_dropped", "wi fi", "Wi-Fi", 1000},
        ScoreCase{"title_prefix", "blue", "Bluetooth", 900},
        ScoreCase{"title_prefix_across_words_loses_one_for_skipping", "wifis", "Wi-Fi Settings", 897},
        ScoreCase{"title_prefix_length_capped_at_60", "open", "Open " + std::string(70, 'x'), 874},
        ScoreCase{"later_word_prefix", "saver", "Start Screen Saver", 805},
        ScoreCase{"later_word_prefix_skipping_separator", "screensaver", "Start Screen Saver", 813},
        ScoreCase{"later_word_prefix_below_first_word_prefix", "blue", "Show Bluetooth", 809},
        ScoreCase{"later_word_without_skip_beats_earlier_with_skip", "set", "Preferences s-et set", 803},
        ScoreCase{"colon_is_never_a_word_start", "bar", "foo:bar", 809},
        ScoreCase{"title_starting_with_separator_never_a_title_prefix", "foo", ".foo", 812},
        ScoreCase{"subsequence_same_with_and_without_preference", "sse", "Start Screen Saver", 105},
        ScoreCase{"subsequence_preferring_word_starts", "sg", "Mass Storage Group", 88},
        ScoreCase{"preference_fails_where_plain_subsequence_succeeds", "ab", "bab a", 52},
        ScoreCase{"subsequence_below_zero_still_matches", "z", std::string(120, 'a') + "z", -14},
        ScoreCase{"subsequence_capped_at_799", "abcdefghijklmnopqr", everyLetterAtWordStart, 799},
        ScoreCase{"uppercase_accent_matches_lowercase", "école", "École", 1000},
        ScoreCase{"uppercase_accent_in_query", "É", "école", 899},
        ScoreCase{"precomposed_query_misses_decomposed_title", "\u00e9", "e\u0301cole", std::nullopt},
        ScoreCase{"decomposed_query_misses_precomposed_title", "e\u0301", "\u00e9cole", std::nullopt},
        ScoreCase{"lowercase_mapping_of_whole_title_keeps_final_sigma", "οδος", "ΟΔΟΣ", 1000},
        ScoreCase{"lowercase_mapping_can_lengthen_title", "i", "İstanbul", 897},
        ScoreCase{"digit_missing_from_title_rejects", "wifi2", "Wi-Fi 6", std::nullopt},
        ScoreCase{"punctuation_needs_non_alphanumeric_in_title", "wi-fi", "WiFi", std::nullopt},
        ScoreCase{"tab_in_query_is_kept_and_must_match", "wi\tfi", "Wi Fi", std::nullopt},
        ScoreCase{"letters_out_of_order", "ba", "ab", std::nullopt},
        ScoreCase{"empty_query", "", "Wi-Fi", std::nullopt},
        ScoreCase{"query_of_spaces_only", "   ", "Wi-Fi", std::nullopt},
        ScoreCase{"query_longer_than_title", "wifis", "wifi", std::nullopt},
        ScoreCase{"query_fits_once_spaces_are_dropped", "w i f i", "wifi", 1000},
        // An ASCII title keeps its word starts in the top bit of each byte; "é" must not read as a
        // flagged "i", neither as a title prefix nor inside a subsequence.
        ScoreCase{"accent_never_matches_ascii_word_start", "é", "i-", std::nullopt},
        ScoreCase{"accent_never_matches_later_ascii_word_start", "xé", "x-i", std::nullopt},
        ScoreCase{"ascii_word_start_matches_in_accented_title", "int", "Café Internet", 808}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

// The strong score runs the prefix rules alone; callers rely on it giving exactly the scores of
// 800 and above that the whole rule gives.
TEST_P(FuzzyMatcherScore, StrongScoreIsTheWholeScoreFromStrongMatchUp) {
    const ScoreCase& c = GetParam();
    // Below strongMatch, and for any case with no match, the strong score must give nothing, so
    // the strong path may not report a weak hit.
    const std::optional<int> strong = c.expected && *c.expected >= FuzzyMatcher::strongMatch ? c.expected : std::nullopt;
    EXPECT_EQ(FuzzyMatcher::strongScore(FuzzyMatcher::prepare(c.query), MatchTarget(c.title)), strong);
}

// The index skips a title's in-order pass when this ceiling cannot beat its worst hit, so a ceiling
// below a real in-order score would drop a hit.
TEST_P(FuzzyMatcherScore, WeakCeilingIsNeverBelowAnInOrderScore) {
    const ScoreCase& c = GetParam();
    // Cases with no match, and those the prefix rules already score at strongMatch or above, are
    // outside what the ceiling bounds.
    if (!c.expected || *c.expected >= FuzzyMatcher::strongMatch) return;
    // A one-title arena puts the title at index 0; the ceiling sees only the query, that title's
    // word-start bits and its length, never its letters.
    MatchTargetArena arena;
    arena.add(c.title);
    EXPECT_GE(FuzzyMatcher::weakCeiling(FuzzyMatcher::prepare(c.query), arena.wordStartBits(0), arena[0].length),
              *c.expected);
}

TEST(FuzzyMatcher, WeakCeilingHoldsForRandomTitlesAndQueries) {
    // The repeated a and b make those letters likelier, and the separators, colon, accented letter
    // and digit give titles both word starts and letters a query can't use.
    const std::u32string alphabet = U"abcab -.:_é1";
    // A fixed seed keeps the draw, and any failure it finds, the same on every run.
    std::mt19937 random(7);
    MatchTargetArena arena;
    std::vector<std::u32string> titles;
    for (int t = 0; t < 400; ++t) {
        std::u32string title;
        // Titles run from 1 to 24 scalars.
        for (std::size_t n = 1 + random() % 24; n > 0; --n) title += alphabet[random() % alphabet.size()];
        arena.add(text::fromScalars(title));
        titles.push_back(std::move(title));
    }
    int inOrder = 0;
    for (int q = 0; q < 300; ++q) {
        std::u32string query;
        // Queries take 1 to 5 scalars from only the first three letters, so they often match a
        // title in order.
        for (std::size_t n = 1 + random() % 5; n > 0; --n) query += alphabet[random() % 3];
        for (std::size_t t = 0; t < titles.size(); ++t) {
            // The query goes in without prepare; it is already lowercase and has no spaces, so
            // prepare would leave it unchanged.
            const std::optional<int> score = FuzzyMatcher::score(query, arena[t]);
            if (!score || *score >= FuzzyMatcher::strongMatch) continue;
            ++inOrder;
            ASSERT_GE(FuzzyMatcher::weakCeiling(query, arena.wordStartBits(t), arena[t].length), *score)
                << "query of " << query.size() << " scalars, title " << t;
        }
    }
    // The draw must reach the in-order rule often, or the loop above checked nothing.
    EXPECT_GT(inOrder, 1000);
    // One scalar inside a word, nothing else in the title: the ceiling is the score itself.
    const MatchTarget ab("ab");
    // In "ab", only "a" starts a word, so matching "b" earns just the in-word score of 16.
    EXPECT_EQ(FuzzyMatcher::score(U"b", ab), 16);
    // A ceiling built from the bit of "a" and a length of 2 gives exactly 16, so in this case the
    // bound is tight.
    EXPECT_EQ(FuzzyMatcher::weakCeiling(U"b", FuzzyMatcher::bit(U'a'), 2), 16);
}

// The arena holds plain ASCII titles, accented and Greek ones, and an empty title side by side;
// each stored view must give the same scalars, word starts and letter mask as a MatchTarget built
// from that title alone.
TEST(MatchTargetArena, TitlesOfBothWidthsKeepTheirOwnUnits) {
    MatchTargetArena arena;
    const std::vector<std::string> titles{"Wi-Fi", "École Maps", "", "foo:bar", "ΟΔΟΣ", "Screen Saver"};
    for (const std::string& title : titles) arena.add(title);
    ASSERT_EQ(arena.size(), titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const MatchTarget alone(titles[i]);
        const MatchTargetView view = arena[i];
        std::u32string scalars;
        std::vector<std::uint8_t> starts;
        for (std::size_t k = 0; k < view.length; ++k) {
            // The word-start flags are gathered into bytes so they can be compared directly with
            // wordStart().
            scalars.push_back(view.scalar(k));
            starts.push_back(view.startsWord(k));
        }
        EXPECT_EQ(scalars, alone.scalars()) << titles[i];
        EXPECT_EQ(starts, alone.wordStart()) << titles[i];
        EXPECT_EQ(arena.bits(i), alone.bits()) << titles[i];
    }
    // Stored scalars are lowercased, the accented capital included.
    EXPECT_EQ(MatchTarget("École Maps").scalars(), U"école maps");
    // The word-start mask is the bit of each scalar that begins a word: w and f for "Wi-Fi".
    EXPECT_EQ(arena.wordStartBits(0), FuzzyMatcher::bit(U'w') | FuzzyMatcher::bit(U'f'));
    EXPECT_EQ(arena.wordStartBits(1), FuzzyMatcher::bit(U'é') | FuzzyMatcher::bit(U'm'));
    // In "foo:bar" the colon itself never starts a word, but the b after it does.
    EXPECT_EQ(arena.wordStartBits(3), FuzzyMatcher::bit(U'f') | FuzzyMatcher::bit(U'b'));
    // A prefix of a later word scores in the 800s whether the title is stored as plain ASCII or
    // not.
    EXPECT_EQ(FuzzyMatcher::score(U"maps", arena[1]), 808);
    EXPECT_EQ(FuzzyMatcher::score(U"saver", arena[5]), 808);
}

// The raw subsequence rule can be asked to prefer word starts. For "sse" both ways give 108, which
// differs from the 105 that the full score gives for the same pair. For "ab" in "bab a" the plain
// rule gives 52, but the preferring rule finds no match.
TEST(FuzzyMatcher, SubsequenceRuleWithAndWithoutPreference) {
    using FuzzyMatcher::detail::subsequenceScore;
    const MatchTarget screenSaver("Start Screen Saver");
    EXPECT_EQ(subsequenceScore(U"sse", screenSaver, false), 108);
    EXPECT_EQ(subsequenceScore(U"sse", screenSaver, true), 108);
    const MatchTarget babA("bab a");
    EXPECT_EQ(subsequenceScore(U"ab", babA, false), 52);
    EXPECT_EQ(subsequenceScore(U"ab", babA, true), std::nullopt);
}

// Only U+0020 is dropped; the tab and the no-break space stay and must then be matched. A query
// made only of spaces becomes empty, and an empty query never matches.
TEST(FuzzyMatcher, PrepareLowercasesAndDropsOnlyPlainSpaces) {
    EXPECT_EQ(FuzzyMatcher::prepare("Wi-Fi  \tX.\u00a0Ü"), U"wi-fi\tx.\u00a0ü");
    EXPECT_EQ(FuzzyMatcher::prepare("   "), U"");
}

// The first scalar starts a word unless it is a separator. After a hyphen, colon, underscore or
// space the next non-separator starts a word, so in "a_b  c" only a, b and c are flagged.
TEST(MatchTarget, WordStartsFollowSeparatorsAndColons) {
    EXPECT_EQ(MatchTarget("Wi-Fi").wordStart(), (std::vector<std::uint8_t>{1, 0, 0, 1, 0}));
    EXPECT_EQ(MatchTarget("foo:bar").wordStart(), (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(MatchTarget(".foo").wordStart(), (std::vector<std::uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(MatchTarget("a_b  c").wordStart(), (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(MatchTarget("Été").scalars(), U"été");
}

// Bits 0 to 25 hold a to z and bits 26 to 35 hold 0 to 9. Bit 63 stands for every other scalar, so
// uppercase "A" lands there too; MatchTarget lowercases before it builds its mask.
TEST(FuzzyMatcher, LetterMaskHasLettersDigitsAndOneBitForEverythingElse) {
    EXPECT_EQ(FuzzyMatcher::bits(U""), 0u);
    EXPECT_EQ(FuzzyMatcher::bits(U"az09"), (1ull << 0) | (1ull << 25) | (1ull << 26) | (1ull << 35));
    EXPECT_EQ(FuzzyMatcher::bits(U"A"), 1ull << 63);
    EXPECT_EQ(FuzzyMatcher::bits(U"é-"), 1ull << 63);
    EXPECT_EQ(MatchTarget("Wi-Fi").bits(), FuzzyMatcher::bits(U"wi-fi"));
}

} // namespace
