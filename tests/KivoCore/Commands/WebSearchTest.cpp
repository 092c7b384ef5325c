/*
 * Checks WebSearch's parts in the order a query passes through them: finding a bang, splitting
 * into words, trimming and joining the words a hit covers, and following a stale assistant hit as
 * the query grows. It then covers choosing between bang and assistant and building the search
 * command with its encoded address. The site table itself is checked for order, unique bangs and
 * https addresses.
 */
#include "KivoCore/Commands/WebSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kivo;
using OvixQuestions::Span;

namespace {

const SearchSite& site(std::string_view id) {
    for (const auto& candidate : WebSearch::sites())
        if (candidate.id == id) return candidate;
    throw std::logic_error("no such site");
}

// An assistant answer with no hits that carries only an optional web-search proposal.
SemanticResult answer(std::string query, std::optional<WebSearchHit> webSearch) {
    return SemanticResult{std::move(query), {}, 0.1, std::chrono::duration<double>(0.2), 40, std::move(webSearch)};
}

// Expected site id and word span for a bang that should be found.
struct Found {
    std::string siteId;
    Span words;
};

struct BangCase {
    std::string name;
    std::string query;
    std::optional<Found> found;
};

class WebSearchBang : public testing::TestWithParam<BangCase> {};

// A bang never carries a probability.
TEST_P(WebSearchBang, FindsTheSiteAtEitherEnd) {
    const auto& c = GetParam();
    auto hit = WebSearch::bang(c.query);
    ASSERT_EQ(hit.has_value(), c.found.has_value());
    if (!hit) return;
    EXPECT_EQ(hit->site, site(c.found->siteId));
    EXPECT_EQ(hit->words, c.found->words);
    EXPECT_EQ(hit->probability, std::nullopt);
}

// A bang is the first or last word starting with a single '!', compared lowercased; in the middle
// it is plain text. The span covers the other words: "!yt cats" gives {1, 2}, "cats videos !YT"
// gives {0, 2}, and a lone bang gives the empty {1, 1}. If both ends name known sites the first
// wins; an unknown first word lets a known last one count. Spans count words, not characters, so
// extra whitespace does not shift them.
INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchBang,
    testing::Values(BangCase{"FirstWord", "!yt cats", Found{"youtube", {1, 2}}},
                    BangCase{"LastWordComparedLowercased", "cats videos !YT", Found{"youtube", {0, 2}}},
                    BangCase{"AloneGivesEmptyRange", "!g", Found{"google", {1, 1}}},
                    BangCase{"MiddleWordIsOrdinary", "cats !w dogs", std::nullopt},
                    BangCase{"UnknownFirstThenKnownLast", "!zz cats !g", Found{"google", {0, 2}}},
                    BangCase{"FirstWinsOverLast", "!yt cats !g", Found{"youtube", {1, 3}}},
                    BangCase{"SecondBangOfASite", "!wiki rome", Found{"wikipedia", {1, 2}}},
                    BangCase{"LongNameAsBang", "cats !Twitter", Found{"x", {0, 1}}},
                    BangCase{"WordsAroundExtraWhitespace", "  !w \t rome  history ", Found{"wikipedia", {1, 3}}},
                    BangCase{"LoneExclamationMark", "!", std::nullopt},
                    BangCase{"UnknownSingleWord", "!nothing", std::nullopt},
                    BangCase{"BareNameIsNoBang", "youtube cats", std::nullopt},
                    BangCase{"DoubleExclamationMark", "!!g cats", std::nullopt},
                    BangCase{"Empty", "", std::nullopt},
                    BangCase{"OnlyBlanks", " \t ", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct WordsCase {
    std::string name;
    std::string query;
    std::vector<std::string> words;
};

class WebSearchWords : public testing::TestWithParam<WordsCase> {};

// Whitespace includes tabs, line breaks, no-break and ideographic spaces. Everything else stays
// inside the word, including punctuation and combining marks.
TEST_P(WebSearchWords, SplitsAtWhitespace) { EXPECT_EQ(WebSearch::words(GetParam().query), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchWords,
    testing::Values(WordsCase{"Empty", "", {}}, WordsCase{"OnlyBlanks", " \t\n ", {}},
                    WordsCase{"SpacesTabsAndBreaks", "  a  b\tc\nd\r\ne ", {"a", "b", "c", "d", "e"}},
                    WordsCase{"NoBreakAndIdeographicSpaces", "a\u00A0b\u3000c", {"a", "b", "c"}},
                    WordsCase{"PunctuationStaysInWords", "c++ & c#", {"c++", "&", "c#"}},
                    WordsCase{"DecomposedAccentStaysInWord", "cafe\u0301 paris", {"cafe\u0301", "paris"}}),
    [](const auto& info) { return info.param.name; });

struct TermsCase {
    std::string name;
    std::string query;
    Span words;
    std::string terms;
};

class WebSearchTerms : public testing::TestWithParam<TermsCase> {};

// terms() clamps the span to the word count and joins with single spaces. So {1, 6} over three
// words gives "b c", and a span wholly past the end gives an empty string.
TEST_P(WebSearchTerms, JoinsTheClampedWords) {
    const auto& c = GetParam();
    EXPECT_EQ(WebSearch::terms(WebSearchHit{site("google"), c.words, std::nullopt}, c.query), c.terms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchTerms,
    testing::Values(TermsCase{"SingleSpacesBetweenWords", "red   wine\tglasses", {0, 3}, "red wine glasses"},
                    TermsCase{"InnerSpan", "a b c d", {1, 3}, "b c"},
                    TermsCase{"PastTheEndTakesWhatIsThere", "a b c", {1, 6}, "b c"},
                    TermsCase{"WhollyPastTheEnd", "a b", {3, 5}, ""},
                    TermsCase{"EmptyRange", "a b", {1, 1}, ""}),
    [](const auto& info) { return info.param.name; });

struct TrimCase {
    std::string name;
    std::string siteId;
    std::vector<std::string> words;
    Span range;
    Span trimmed;
};

class WebSearchTrimmed : public testing::TestWithParam<TrimCase> {};

// trimmed() drops a word equal to the site's id or lowercased display name from either end of the
// range, keeping at least one word: {"youtube", "youtube"} loses the first and returns {1, 2}.
// Only the range's own end words are compared, each as a single word. An empty range comes back
// unchanged.
TEST_P(WebSearchTrimmed, DropsTheSiteNameFromTheEnds) {
    const auto& c = GetParam();
    EXPECT_EQ(WebSearch::trimmed(c.range, c.words, site(c.siteId)), c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchTrimmed,
    testing::Values(TrimCase{"BothEnds", "youtube", {"youtube", "cats", "youtube"}, {0, 3}, {1, 2}},
                    TrimCase{"NeverBelowOneWord", "youtube", {"youtube"}, {0, 1}, {0, 1}},
                    TrimCase{"TwoNamesLeaveOne", "youtube", {"youtube", "youtube"}, {0, 2}, {1, 2}},
                    TrimCase{"DisplayNameLowercased", "imdb", {"IMDb", "alien"}, {0, 2}, {1, 2}},
                    TrimCase{"IdOfASpacedName", "stackoverflow", {"swift", "StackOverflow"}, {0, 2}, {0, 1}},
                    TrimCase{"SeveralWordNameNeverMatches", "maps", {"google", "maps", "cafes"}, {0, 3}, {0, 3}},
                    TrimCase{"IdOfASeveralWordName", "maps", {"maps", "cafes"}, {0, 2}, {1, 2}},
                    TrimCase{"OnlyTheRangeEndsAreLooked", "youtube", {"youtube", "cats", "dogs"}, {1, 3}, {1, 3}},
                    TrimCase{"OtherSiteNameStays", "google", {"youtube", "cats"}, {0, 2}, {0, 2}},
                    TrimCase{"EmptyRange", "google", {"google"}, {1, 1}, {1, 1}}),
    [](const auto& info) { return info.param.name; });

struct ExtendCase {
    std::string name;
    Span words;
    std::string earlier;
    std::string current;
    std::optional<Span> extended;
};

class WebSearchExtended : public testing::TestWithParam<ExtendCase> {};

// A stale hit whose span ended at the last word of the earlier query grows to the current word
// count: {2, 4} over "buy a red lamp" becomes {2, 6} when two words are added. The same word count
// keeps the hit. Fewer words, a span ending before the last word, or an empty span drop it.
TEST_P(WebSearchExtended, GrowsWithTheQueryWhileTheSpanReachesTheEnd) {
    const auto& c = GetParam();
    WebSearchHit stale{site("amazon"), c.words, 0.7};
    auto hit = WebSearch::extended(stale, c.earlier, c.current);
    ASSERT_EQ(hit.has_value(), c.extended.has_value());
    if (!hit) return;
    EXPECT_EQ(*hit, (WebSearchHit{site("amazon"), *c.extended, 0.7}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchExtended,
    testing::Values(ExtendCase{"GrowsToTheNewEnd", {2, 4}, "buy a red lamp", "buy a red lamp for desk", Span{2, 6}},
                    ExtendCase{"ShorterQueryDropsIt", {2, 4}, "buy a red lamp", "buy a red", std::nullopt},
                    ExtendCase{"SameWordCountKeepsIt", {2, 4}, "buy a red lamp", "buy a red lamps", Span{2, 4}},
                    ExtendCase{"SpanEndingEarlierIsDropped", {1, 3}, "buy a red lamp", "buy a red lamp now",
                               std::nullopt},
                    ExtendCase{"EmptyRangeIsDropped", {4, 4}, "buy a red lamp", "buy a red lamp now", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A typed bang replaces any assistant proposal, taking its own site and span and no probability.
TEST(WebSearchHitChoice, BangWinsOverTheAssistant) {
    auto semantic = answer("!yt cats", WebSearchHit{site("google"), {0, 2}, 0.9});
    auto hit = WebSearch::hit("!yt cats", semantic, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, (WebSearchHit{site("youtube"), {1, 2}, std::nullopt}));
}

TEST(WebSearchHitChoice, FreshAssistantHitIsUsedUnchanged) {
    // No threshold here and no extension: the ranker already decided.
    WebSearchHit proposed{site("wikipedia"), {0, 1}, 0.51};
    EXPECT_EQ(WebSearch::hit("rome history", answer("rome history", proposed), false), proposed);
}

// With the stale flag set, the hit goes through extension, so it grows with the query or is
// dropped.
TEST(WebSearchHitChoice, StaleAssistantHitFollowsTheQuery) {
    auto semantic = answer("buy a red lamp", WebSearchHit{site("amazon"), {2, 4}, 0.8});
    EXPECT_EQ(WebSearch::hit("buy a red lamp for desk", semantic, true),
              (WebSearchHit{site("amazon"), {2, 6}, 0.8}));
    EXPECT_EQ(WebSearch::hit("buy a red", semantic, true), std::nullopt);
}

// With no bang, and either no answer or an answer without a web proposal, there is no hit.
TEST(WebSearchHitChoice, NothingWithoutBangOrAssistantSite) {
    EXPECT_EQ(WebSearch::hit("cats", std::nullopt, false), std::nullopt);
    EXPECT_EQ(WebSearch::hit("cats", answer("cats", std::nullopt), false), std::nullopt);
}

struct AddressCase {
    std::string name;
    std::string siteId;
    std::string query;
    std::string address;
};

class WebSearchAddress : public testing::TestWithParam<AddressCase> {};

// The span {0, 100} is clamped to all words, so the whole query is encoded. Only letters, digits
// and - _ . ~ stay as they are; every other byte, spaces included, is percent-encoded. Non-ASCII
// text becomes its UTF-8 bytes, and an invalid byte becomes the encoded replacement character.
// Runs of whitespace become a single %20 because the words are joined first.
TEST_P(WebSearchAddress, EncodesTheTermsIntoTheTemplate) {
    const auto& c = GetParam();
    auto command = WebSearch::command(WebSearchHit{site(c.siteId), {0, 100}, std::nullopt}, c.query);
    ASSERT_TRUE(command);
    auto target = command->target().getIf<Command::Target::Url>();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->url.string(), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebSearchAddress,
    testing::Values(
        AddressCase{"ReservedCharacters", "google", "c++ & c#", "https://www.google.com/search?q=c%2B%2B%20%26%20c%23"},
        AddressCase{"UnreservedKept", "github", "a-b_c.d~E9", "https://github.com/search?q=a-b_c.d~E9"},
        AddressCase{"QueryAndPathDelimiters", "duckduckgo", "a/b?c=d#e%f",
                    "https://duckduckgo.com/?q=a%2Fb%3Fc%3Dd%23e%25f"},
        AddressCase{"SubDelimiters", "reddit", "!$'()*,;:@",
                    "https://www.reddit.com/search/?q=%21%24%27%28%29%2A%2C%3B%3A%40"},
        AddressCase{"NonAsciiAsUtf8Bytes", "maps", "caf\u00E9 z\u00FCrich",
                    "https://www.google.com/maps/search/caf%C3%A9%20z%C3%BCrich"},
        AddressCase{"InvalidBytesAsReplacementCharacter", "google", "caf\xC3",
                    "https://www.google.com/search?q=caf%EF%BF%BD"},
        AddressCase{"Emoji", "spotify", "\U0001F3B5 jazz", "https://open.spotify.com/search/%F0%9F%8E%B5%20jazz"},
        AddressCase{"WhitespaceBecomesOneSpace", "youtube", "lo-fi\t\tbeats",
                    "https://www.youtube.com/results?search_query=lo-fi%20beats"},
        AddressCase{"Wikipedia", "wikipedia", "Ada Lovelace",
                    "https://en.wikipedia.org/w/index.php?search=Ada%20Lovelace"},
        AddressCase{"Amazon", "amazon", "usb c", "https://www.amazon.com/s?k=usb%20c"},
        AddressCase{"StackOverflow", "stackoverflow", "std::move", "https://stackoverflow.com/search?q=std%3A%3Amove"},
        AddressCase{"X", "x", "news", "https://x.com/search?q=news"},
        AddressCase{"Imdb", "imdb", "alien", "https://www.imdb.com/find/?q=alien"}),
    [](const auto& info) { return info.param.name; });

// The title is "Search" plus the site name, the detail holds the terms, and the template is filled
// with them.
TEST(WebSearchCommand, SearchesTheBangsWords) {
    auto command = WebSearch::command(*WebSearch::bang("!yt cats"), "!yt cats");
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, Command("web.youtube", "Search YouTube", Command::Kind::webSearch, "", "cats", "",
                                Command::Target::url(*Url::parse("https://www.youtube.com/results?search_query=cats")),
                                std::nullopt));
}

// With no words the command opens the site's home page, and its title says Open instead of Search.
TEST(WebSearchCommand, OpensTheHomePageWithoutWords) {
    auto command = WebSearch::command(*WebSearch::bang("!g"), "!g");
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, Command("web.google", "Open Google", Command::Kind::webSearch, "", "", "",
                                Command::Target::url(*Url::parse("https://www.google.com/")), std::nullopt));
}

// The detail shows the terms unencoded, unlike the address.
TEST(WebSearchCommand, DetailKeepsTheTermsAsTyped) {
    auto command = WebSearch::command(WebSearchHit{site("google"), {0, 3}, 0.9}, "c++ & c#");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->detail(), "c++ & c#");
}

// Bangs must be unique across all sites, since one bang picks one site. The order is fixed because
// the merge tests' web row takes the first site.
TEST(WebSearchSites, TableInOrderWithUniqueBangs) {
    std::vector<std::string> ids;
    std::set<std::string> bangs;
    for (const auto& s : WebSearch::sites()) {
        ids.push_back(s.id);
        for (const auto& b : s.bangs) EXPECT_TRUE(bangs.insert(b).second) << b;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"google", "duckduckgo", "youtube", "wikipedia", "github", "stackoverflow",
                                             "amazon", "reddit", "maps", "x", "imdb", "spotify"}));
}

// Each template holds the {terms} placeholder. With terms and with none, the command's address
// must use https, have a host and contain no leftover placeholder.
TEST(WebSearchSites, EverySiteMakesSecureSearchAndHomeAddresses) {
    for (const auto& s : WebSearch::sites()) {
        SCOPED_TRACE(s.id);
        EXPECT_NE(s.templateAddress.find("{terms}"), std::string::npos);
        for (const auto& query : {std::string("a b"), std::string()}) {
            auto command = WebSearch::command(WebSearchHit{s, {0, 2}, std::nullopt}, query);
            ASSERT_TRUE(command);
            auto target = command->target().getIf<Command::Target::Url>();
            ASSERT_TRUE(target);
            EXPECT_EQ(target->url.scheme(), "https");
            EXPECT_FALSE(target->url.host().empty());
            EXPECT_EQ(target->url.string().find("{terms}"), std::string::npos);
        }
    }
}

} // namespace
