/*
 * Checks ClipboardSearchIndex from word splitting up to ranked search. It covers folding text into
 * words, tag words, one-edit and abbreviation matching, the newest-first order, and search tiers
 * with title and pin bonuses. Strong matches, removal, replacement and cancellation are covered
 * too. Entries come from a compact Spec through `make`. A random sequence of inserts, removes and
 * replaces, and a large batch insert, must each leave the same internal tables as inserting the
 * surviving entries afresh. `expectSameIndex` compares these tables after a search has rebuilt any
 * pending vocabulary.
 */
#include "KivoClipboard/ClipboardSearchIndex.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace kivo;
using namespace std::chrono_literals;
using Key = ClipboardTag::Key;

namespace {

// Every byte is zero except the last, so ids order by `n`, which the tie-break tests rely on (0…02
// before 0…05).
Uuid idOf(std::uint8_t n) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = n;
    return Uuid(bytes);
}

// Each field defaults to a value, so a test names only the fields it cares about.
struct Spec {
    std::uint8_t id;
    std::string title;
    std::string text = "";
    int copiedAt = 0;  // seconds
    bool pinned = false;
    std::string app = "";
    ClipboardKind kind = ClipboardKind::text;
    std::vector<ClipboardTag> tags = {};
    std::optional<std::string> imageText = std::nullopt;
};

// Every entry gets the same fixed string "com.example.app" in that argument. The identifier test
// shows that neither it nor its parts can be found by search.
ClipboardEntry make(const Spec& s) {
    return ClipboardEntry(idOf(s.id), s.title, s.text, s.kind, "com.example.app", s.app,
                          ClipboardEntry::Date(std::chrono::seconds(s.copiedAt)), s.pinned, 0, s.tags, std::nullopt,
                          s.imageText);
}

// Inserts in the given order, one at a time.
ClipboardSearchIndex indexOf(const std::vector<Spec>& specs) {
    ClipboardSearchIndex index;
    for (const Spec& s : specs) index.insert(make(s));
    return index;
}

std::vector<std::string> titles(const std::vector<ClipboardEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.title);
    return out;
}

using Titles = std::vector<std::string>;

} // namespace

// Rows show the folding: lowercase, accents removed, composed and decomposed é equal, and ß
// becomes "ss". Underscore, dot and hyphen split words, a CJK run stays one word, and punctuation
// alone gives none.
TEST(ClipboardSearchIndex, WordsAreFoldedRunsOfLettersAndNumbers) {
    const std::pair<const char*, Titles> rows[] = {
        {"Hello, Wörld-2024!", {"hello", "world", "2024"}},
        {"CAFÉ café Cafe\u0301", {"cafe", "cafe", "cafe"}},
        {"snake_case.file-name", {"snake", "case", "file", "name"}},
        {"東京タワー 2x", {"東京タワー", "2x"}},
        {"  ...  ", {}},
        {"Straße ÀÉÎ", {"strasse", "aei"}},
    };
    for (const auto& [text, words] : rows) EXPECT_EQ(ClipboardSearchIndex::words(text), words) << text;
}

// Kind link adds "link" and "url". The known category "json" is kept and "unknown" dropped. App
// and file-extension tags add nothing. Site names lose empty parts and their last label, so
// "docs.github.com" gives docs and github, "..example..org." gives example, and "localhost" gives
// nothing.
TEST(ClipboardSearchIndex, TagWordsComeFromKindCategoriesAndSites) {
    const auto entry = make({.id = 1, .title = "t", .kind = ClipboardKind::link,
                             .tags = {{Key::category, "json"}, {Key::category, "unknown"}, {Key::app, "Mail"},
                                      {Key::site, "docs.github.com"}, {Key::linkSite, "localhost"},
                                      {Key::linkSite, "..example..org."}, {Key::fileExtension, "pdf"}}});
    EXPECT_EQ(ClipboardSearchIndex::tagWords(entry), (Titles{"link", "url", "json", "docs", "github", "example"}));
}

// Keys are the word plus each word with one character deleted, kept as a set. Rows show that
// `isOneEdit` accepts one insertion, deletion, substitution or swap of neighbours. It rejects
// "hlleo", which swaps letters that are not adjacent, and "he", which is three deletions from
// "hello".
TEST(ClipboardSearchIndex, DeletionKeysAndOneEditAreByCharacter) {
    EXPECT_EQ(ClipboardSearchIndex::deletionKeys("cat"), (std::set<std::string>{"cat", "at", "ct", "ca"}));
    // A decomposed é is one character: removing it removes both scalars.
    EXPECT_EQ(ClipboardSearchIndex::deletionKeys("e\u0301a"), (std::set<std::string>{"e\u0301a", "a", "e\u0301"}));

    const std::tuple<const char*, const char*, bool> rows[] = {
        {"hello", "hello", true}, {"helo", "hello", true},   {"hello", "helo", true},  {"hlelo", "hello", true},
        {"hxllo", "hello", true}, {"hello", "hellox", true}, {"ehllo", "hello", true}, {"hlleo", "hello", false},
        {"hxllx", "hello", false}, {"he", "hello", false},   {"ab", "ba", true},       {"abc", "cba", false},
        {"cafe\u0301", "cafx", true},  // é and x are one character each
    };
    for (const auto& [a, b, expected] : rows) EXPECT_EQ(ClipboardSearchIndex::isOneEdit(a, b), expected) << a << " " << b;
}

// Letters must be covered by a non-empty prefix of each chosen word, in label order. Words may be
// skipped ("qr" skips sales), but none is used twice ("qq"). Empty letters or an empty label never
// match. A 63-letter run matches a 70-letter word but 64 letters do not.
TEST(ClipboardSearchIndex, AbbreviationTakesOnePieceFromEachWordInOrder) {
    const std::tuple<std::u32string, std::string, bool> rows[] = {
        {U"qsr", "quarterly sales report", true},
        {U"qsales", "quarterly sales report", true},
        {U"qr", "quarterly sales report", true},
        {U"qsrx", "quarterly sales report", false},
        {U"uq", "quarterly sales report", false},
        {U"rq", "quarterly sales report", false},
        {U"qq", "quarterly sales report", false},  // one piece per word
        {U"abc", "ab bc", true},                    // a piece may stop short of what greedy matching takes
        {U"!!", "a!! b", false},
        {U"", "quarterly", false},
        {U"q", "", false},
        {std::u32string(64, U'a'), std::string(70, 'a'), false},
        {std::u32string(63, U'a'), std::string(70, 'a'), true},
    };
    for (const auto& [letters, label, expected] : rows) {
        EXPECT_EQ(ClipboardSearchIndex::isAbbreviation(letters, label), expected) << text::fromScalars(letters) << " / " << label;
    }
}

// Pinned entries come before unpinned ones. Among pins the later pin time wins: pinnedLater's 30s
// beats pinnedOld although its copy time is 1 against 5. Equal dates fall back to the lower id.
// The comparison is false for an entry against itself, as a strict ordering for sorting needs.
TEST(ClipboardSearchIndex, NewestFirstPutsPinsFirstThenDatesThenIds) {
    const auto older = make({.id = 1, .title = "a", .copiedAt = 10});
    const auto newer = make({.id = 2, .title = "b", .copiedAt = 20});
    const auto pinnedOld = make({.id = 3, .title = "c", .copiedAt = 5, .pinned = true});
    auto pinnedLater = make({.id = 4, .title = "d", .copiedAt = 1, .pinned = true});
    pinnedLater.pinnedAt = ClipboardEntry::Date(30s);
    const auto sameTimeLowId = make({.id = 5, .title = "e", .copiedAt = 20});

    EXPECT_TRUE(ClipboardSearchIndex::newestFirst(newer, older));
    EXPECT_FALSE(ClipboardSearchIndex::newestFirst(older, newer));
    EXPECT_TRUE(ClipboardSearchIndex::newestFirst(pinnedOld, newer));
    EXPECT_TRUE(ClipboardSearchIndex::newestFirst(pinnedLater, pinnedOld));  // by pin time, not copy time
    EXPECT_TRUE(ClipboardSearchIndex::newestFirst(newer, sameTimeLowId));   // 0…02 before 0…05
    EXPECT_FALSE(ClipboardSearchIndex::newestFirst(newer, newer));
}

// A blank or whitespace-only query lists what the filter admits, newest first, cut to the limit. A
// limit of 0 returns nothing, even for a real query.
TEST(ClipboardSearchIndex, BlankQueryListsNewestOfTheFilter) {
    auto index = indexOf({{.id = 1, .title = "old", .copiedAt = 1},
                          {.id = 2, .title = "new", .copiedAt = 3},
                          {.id = 3, .title = "pinned", .copiedAt = 0, .pinned = true},
                          {.id = 4, .title = "link", .copiedAt = 2, .kind = ClipboardKind::link}});
    EXPECT_EQ(titles(index.search("", ClipboardFilter::all, 10)), (Titles{"pinned", "new", "link", "old"}));
    EXPECT_EQ(titles(index.search(" \n\t", ClipboardFilter::all, 2)), (Titles{"pinned", "new"}));
    EXPECT_EQ(titles(index.search("", ClipboardFilter::link, 10)), (Titles{"link"}));
    EXPECT_EQ(titles(index.search("", ClipboardFilter::all, 0)), Titles{});
    EXPECT_EQ(titles(index.search("old", ClipboardFilter::all, 0)), Titles{});
}

// The tiers outrank age: the exact word "hel" (oldest) beats the prefix "help", which beats the
// one-edit "hxl". "hxx" is two edits and is absent. The query is folded first, so "CAFÉ" equals
// "café" exactly and ranks it above the prefix "cafeteria".
TEST(ClipboardSearchIndex, ExactBeatsPrefixBeatsOneEditWhateverTheAge) {
    auto index = indexOf({{.id = 1, .title = "exact", .text = "hel", .copiedAt = 1},
                          {.id = 2, .title = "prefix", .text = "help", .copiedAt = 2},
                          {.id = 3, .title = "edit", .text = "hxl", .copiedAt = 3},
                          {.id = 4, .title = "none", .text = "hxx", .copiedAt = 4}});
    EXPECT_EQ(titles(index.search("HEL", ClipboardFilter::all, 10)), (Titles{"exact", "prefix", "edit"}));

    auto cafe = indexOf({{.id = 1, .title = "a", .text = "Un café noir", .copiedAt = 1},
                         {.id = 2, .title = "b", .text = "cafeteria", .copiedAt = 2}});
    EXPECT_EQ(titles(cafe.search("CAFÉ", ClipboardFilter::all, 10)), (Titles{"a", "b"}));
}

// "he" is found as a prefix of hello. "hello zzz" fails because every query word must match
// something.
TEST(ClipboardSearchIndex, TyposWithinOneEditFindTheWord) {
    auto index = indexOf({{.id = 1, .title = "note", .text = "say hello there"}});
    const std::pair<const char*, bool> rows[] = {
        {"hel", true},    {"helo", true}, {"hlelo", true},  {"hxllo", true}, {"he", true},
        {"hx", false},    // too short for one edit
        {"hxllx", false}, {"hlleo", false}, {"hello zzz", false},
    };
    for (const auto& [query, found] : rows) {
        EXPECT_EQ(index.search(query, ClipboardFilter::all, 10).size(), found ? 1u : 0u) << query;
    }

    // Beyond ASCII the edit is by character, and terms longer than 40 characters take no edits.
    const std::string forty = std::string(20, 'd') + "e" + std::string(19, 'f');
    const std::string fortyOne = std::string(20, 'a') + "b" + std::string(20, 'c');
    auto other = indexOf({{.id = 1, .title = "greeting", .text = "привет"},
                          {.id = 2, .title = "long", .text = forty + " " + fortyOne}});
    // In order: one substitution, an adjacent swap, one insertion, and two substitutions, which is
    // too many.
    const std::pair<std::string, std::size_t> more[] = {
        {"привот", 1}, {"пирвет", 1}, {"привеет", 1}, {"пробет", 0},
        {std::string(20, 'd') + std::string(19, 'f'), 1}, {std::string(20, 'a') + std::string(20, 'c'), 0},
    };
    for (const auto& [query, found] : more) {
        EXPECT_EQ(other.search(query, ClipboardFilter::all, 10).size(), found) << query;
    }
}

// "words" holds both query words. "Reading" lacks "car" as a word yet is still listed second
// through the abbreviation fallback. "Bike" is reached by neither path.
TEST(ClipboardSearchIndex, AbbreviationFallbackFillsWhatWordsLeave) {
    auto index = indexOf({{.id = 1, .title = "words", .text = "a red car", .copiedAt = 1},
                          {.id = 2, .title = "Reading", .text = "red apples", .copiedAt = 2, .app = "Calendar"},
                          {.id = 3, .title = "Bike", .text = "red bike", .copiedAt = 3}});
    EXPECT_EQ(titles(index.search("red car", ClipboardFilter::all, 10)), (Titles{"words", "Reading"}));
    // Enough word matches: the labels are not visited.
    EXPECT_EQ(titles(index.search("red car", ClipboardFilter::all, 1)), (Titles{"words"}));
    // Punctuation has no words and can begin no label word.
    EXPECT_EQ(titles(index.search("!?", ClipboardFilter::all, 10)), Titles{});
}

// "Meetings" lacks "notes", so only the two entries holding both words are listed for the two-word
// query.
TEST(ClipboardSearchIndex, TitleBonusesAndPinsOrderTheResults) {
    auto index = indexOf({{.id = 1, .title = "Meeting notes", .copiedAt = 1},
                          {.id = 2, .title = "Other", .text = "meeting notes again", .copiedAt = 2},
                          {.id = 3, .title = "Meetings", .copiedAt = 3}});
    EXPECT_EQ(titles(index.search("meeting notes", ClipboardFilter::all, 10)), (Titles{"Meeting notes", "Other"}));
    // 100 + 1,000 for both titles that begin with it, then the exact word over the prefix.
    EXPECT_EQ(titles(index.search("meeting", ClipboardFilter::all, 10)), (Titles{"Meeting notes", "Meetings", "Other"}));

    // The pinned entry, matched only as an abbreviation, comes before the exact title "qsr". The
    // pinned filter then keeps just that entry.
    auto pins = indexOf({{.id = 1, .title = "qsr", .copiedAt = 5},
                         {.id = 2, .title = "Quarterly Sales Report", .copiedAt = 1, .pinned = true}});
    EXPECT_EQ(titles(pins.search("qsr", ClipboardFilter::all, 10)), (Titles{"Quarterly Sales Report", "qsr"}));
    EXPECT_EQ(titles(pins.search("qsr", ClipboardFilter::pinned, 10)), (Titles{"Quarterly Sales Report"}));
}

// Same score for all three: z is newest (6), and y and x, both at 5, fall back to id order, 2
// before 9.
TEST(ClipboardSearchIndex, EqualScoresFallBackToNewestThenId) {
    auto index = indexOf({{.id = 9, .title = "x", .text = "same", .copiedAt = 5},
                          {.id = 2, .title = "y", .text = "same", .copiedAt = 5},
                          {.id = 5, .title = "z", .text = "same", .copiedAt = 6}});
    EXPECT_EQ(titles(index.search("same", ClipboardFilter::all, 10)), (Titles{"z", "y", "x"}));
}

// Only the first 16 query words are used. A trailing "zzzz" is dropped and the entry is found. A
// leading "zzzz" is kept, pushing out w15, and finds nothing.
TEST(ClipboardSearchIndex, OnlySixteenQueryWordsCount) {
    std::string words, query;
    for (int i = 0; i < 16; ++i) words += "w" + std::to_string(i) + " ";
    auto index = indexOf({{.id = 1, .title = "long", .text = words}});
    EXPECT_EQ(index.search(words + "zzzz", ClipboardFilter::all, 10).size(), 1u);
    EXPECT_EQ(index.search("zzzz " + words, ClipboardFilter::all, 10).size(), 0u);
}

// The app name, the image text, kind words such as "image" and "photo" for an image, and site tag
// words are searchable. The bundle tag and the fixed identifier are not.
TEST(ClipboardSearchIndex, SearchReachesAppNameImageTextAndTagWordsButNotIdentifiers) {
    auto index = indexOf({{.id = 1, .title = "shot", .app = "Preview", .kind = ClipboardKind::image,
                           .tags = {{Key::site, "news.example.com"}, {Key::bundle, "com.apple.preview"}},
                           .imageText = "Invoice total"}});
    for (const char* query : {"preview", "invoice", "photo", "news example", "image"}) {
        EXPECT_EQ(index.search(query, ClipboardFilter::all, 10).size(), 1u) << query;
    }
    for (const char* query : {"com", "apple", "exampleapp"}) {
        EXPECT_EQ(index.search(query, ClipboardFilter::all, 10).size(), 0u) << query;
    }
}

// A strong match needs every query word as an exact word of the title or text, and the rows
// suggest at least three characters of them in all. App names, tags, prefixes and one-edit forms
// do not count, and a blank query gives none.
TEST(ClipboardSearchIndex, StrongMatchNeedsEveryWordInTitleOrText) {
    auto index = indexOf({{.id = 1, .title = "From app", .text = "nothing", .copiedAt = 9, .app = "Zebra Notes"},
                          {.id = 2, .title = "Tagged", .text = "plain", .copiedAt = 8, .tags = {{Key::category, "json"}}},
                          {.id = 3, .title = "Greeting", .text = "hello world", .copiedAt = 1},
                          {.id = 4, .title = "Letters", .text = "a b c ab", .copiedAt = 2}});
    const std::pair<const char*, const char*> rows[] = {
        {"hello world", "Greeting"},
        {"WORLD hello", "Greeting"},
        {"a b c", "Letters"},
        {"ab", nullptr},           // two characters of words
        {"a-b", nullptr},
        {"zebra notes", nullptr},  // only through the app name
        {"json", nullptr},         // only through a tag
        {"hell", nullptr},         // only a prefix
        {"helo world", nullptr},   // only one edit
        {"", nullptr},
    };
    for (const auto& [query, title] : rows) {
        const auto match = index.strongMatch(query);
        EXPECT_EQ(match ? match->title : std::string("none"), title ? title : "none") << query;
    }
}

// A search after inserting clears `vocabularyChanged`. A real removal sets it, and the next search
// rebuilds the vocabulary and clears it again. After that, "hello" is gone from the sorted
// vocabulary and "hellp" reaches only "help".
TEST(ClipboardSearchIndex, RemovedTermsStopMatchingAfterTheVocabularyIsRebuilt) {
    auto index = indexOf({{.id = 1, .title = "a", .text = "hello"}, {.id = 2, .title = "b", .text = "help"}});
    EXPECT_EQ(index.search("hel", ClipboardFilter::all, 10).size(), 2u);
    EXPECT_FALSE(index.vocabularyChanged());
    index.remove(idOf(1));
    index.remove(idOf(77));  // unknown: nothing happens
    EXPECT_TRUE(index.vocabularyChanged());
    EXPECT_EQ(titles(index.search("hel", ClipboardFilter::all, 10)), (Titles{"b"}));
    EXPECT_EQ(titles(index.search("hellp", ClipboardFilter::all, 10)), (Titles{"b"}));  // one edit from help only
    EXPECT_FALSE(index.vocabularyChanged());
    const auto vocabulary = index.vocabulary();
    EXPECT_EQ(std::find(vocabulary.begin(), vocabulary.end(), "hello"), vocabulary.end());
    EXPECT_TRUE(std::is_sorted(vocabulary.begin(), vocabulary.end()));
}

// A pin change keeps the words, yet Alpha now comes first because it is pinned. A new title drops
// "beta" and adds "gamma". The stored entry is the replacement itself.
TEST(ClipboardSearchIndex, ReplaceKeepsWordsOnlyWhenTheyAreUnchanged) {
    auto index = indexOf({{.id = 1, .title = "Alpha", .text = "one", .copiedAt = 1},
                          {.id = 2, .title = "Beta", .text = "one", .copiedAt = 2}});
    auto pinned = index.entries().at(idOf(1));
    pinned.isPinned = true;
    pinned.pinnedAt = ClipboardEntry::Date(3s);
    index.replace(pinned);
    EXPECT_EQ(titles(index.search("one", ClipboardFilter::all, 10)), (Titles{"Alpha", "Beta"}));

    auto renamed = index.entries().at(idOf(2));
    renamed.title = "Gamma";
    index.replace(renamed);
    EXPECT_EQ(titles(index.search("beta", ClipboardFilter::all, 10)), Titles{});
    EXPECT_EQ(titles(index.search("gamma", ClipboardFilter::all, 10)), (Titles{"Gamma"}));
    EXPECT_EQ(index.entries().at(idOf(2)), renamed);
}

// The remove and insert leave vocabulary work pending. A stop already requested makes both
// `search` and `strongMatch` throw CancellationError, and a later uncancelled search still finds
// the new entry.
TEST(ClipboardSearchIndex, CancelledSearchThrowsAndLeavesTheIndexUsable) {
    auto index = indexOf({{.id = 1, .title = "a", .text = "hello"}});
    index.remove(idOf(1));
    index.insert(make({.id = 2, .title = "b", .text = "world"}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(index.search("world", ClipboardFilter::all, 10, stop.get_token()), CancellationError);
    EXPECT_THROW(index.strongMatch("world", stop.get_token()), CancellationError);
    EXPECT_EQ(titles(index.search("world", ClipboardFilter::all, 10)), (Titles{"b"}));
}

namespace {

// Compares every internal table and the results of a fixed set of queries, so two indexes that
// differ only in how they were built must agree on both.
void expectSameIndex(ClipboardSearchIndex& a, ClipboardSearchIndex& b, const std::string& when) {
    // A search brings both vocabularies up to date.
    (void)a.search("x", ClipboardFilter::all, 1);
    (void)b.search("x", ClipboardFilter::all, 1);
    ASSERT_EQ(a.entries(), b.entries()) << when;
    for (const auto& [id, entry] : a.entries()) {
        ASSERT_EQ(a.terms(id), b.terms(id)) << when;
        ASSERT_EQ(a.ownTerms(id), b.ownTerms(id)) << when;
    }
    ASSERT_EQ(a.postings(), b.postings()) << when;
    ASSERT_EQ(a.deletions(), b.deletions()) << when;
    ASSERT_EQ(a.vocabulary(), b.vocabulary()) << when;
    ASSERT_EQ(a.labels(), b.labels()) << when;
    for (const char* query : {"alpha", "bet", "gamm", "cafe", "ab", "red car", "zzzz"}) {
        ASSERT_EQ(a.search(query, ClipboardFilter::all, 5), b.search(query, ClipboardFilter::all, 5)) << when << query;
    }
}

} // namespace

// The fixed seed 7 makes the 400 steps repeatable. They draw ids from 24 values: half are inserts,
// which may reuse an id, a quarter are removes, and a quarter are replaces of present entries.
// Every 20th step compares against an index built from the surviving entries. The final check
// makes sure the run kept a real number of entries.
TEST(ClipboardSearchIndex, RandomChangesLeaveTheSameIndexAsBuildingAfresh) {
    const std::vector<std::string> pool = {"alpha", "beta", "gamma", "delta", "café", "CAFE", "red", "car", "Grüße",
                                           "東京", "x1", "abc", "abd", "bet", std::string(45, 'l'), "carpet"};
    std::mt19937 random(7);
    // Draws uniformly from 0 to n − 1, so `n` must be at least 1.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto phrase = [&](std::size_t words) {
        std::string out;
        for (std::size_t i = 0; i < words; ++i) {
            // Numbered words make the vocabulary large enough to grow and shrink the tables.
            out += (pick(4) == 0 ? "t" + std::to_string(pick(400)) : pool[pick(pool.size())]) + (pick(3) == 0 ? "-" : " ");
        }
        return out;
    };
    auto randomEntry = [&](std::uint8_t id) {
        std::vector<ClipboardTag> tags;
        if (pick(2)) tags.push_back({Key::category, pick(2) ? "json" : "token"});
        if (pick(2)) tags.push_back({Key::site, pick(2) ? "docs.alpha.com" : "beta.org"});
        // The kind is one of the first four values of `allClipboardKinds`.
        return make({.id = id, .title = phrase(1 + pick(3)), .text = phrase(pick(6)), .copiedAt = static_cast<int>(pick(50)),
                     .pinned = pick(4) == 0, .app = pick(2) ? phrase(1) : "", .kind = allClipboardKinds[pick(4)],
                     .tags = tags, .imageText = pick(3) == 0 ? std::optional(phrase(2)) : std::nullopt});
    };

    ClipboardSearchIndex index;
    for (int step = 0; step < 400; ++step) {
        const auto id = static_cast<std::uint8_t>(pick(24));
        switch (pick(4)) {
        case 0:
        case 1: index.insert(randomEntry(id)); break;
        case 2: index.remove(idOf(id)); break;
        default:
            if (index.entries().contains(idOf(id))) {
                auto entry = index.entries().at(idOf(id));
                // The newer copy date makes every replace change the entry's place in the
                // newest-first order, even when the title stays.
                entry.copiedAt += 1s;
                if (pick(2)) entry.title = phrase(1);
                index.replace(entry);
            }
        }
        if (step % 20 == 19) {
            ClipboardSearchIndex fresh;
            for (const auto& [entryId, entry] : index.entries()) fresh.insert(entry);
            expectSameIndex(index, fresh, "step " + std::to_string(step));
        }
    }
    EXPECT_GT(index.entries().size(), 5u);
}

TEST(ClipboardSearchIndex, ABatchBuildsTheSameIndexAsInsertsOneByOne) {
    // Large enough to be split over threads; words shared between entries and a repeated id, whose
    // later entry wins, and an entry already present that the batch replaces.
    const std::vector<std::string> pool = {"alpha", "beta", "café", "Grüße", "東京", "red", "car", "carpet"};
    // `n` is encoded in the last two id bytes, so ids 0 to 2999 are distinct. Each title ends with
    // a unique "t<n>", while pool words are shared between entries.
    auto entryAt = [&](std::size_t n, std::string extra) {
        std::array<std::uint8_t, 16> bytes{};
        bytes[14] = static_cast<std::uint8_t>(n >> 8);
        bytes[15] = static_cast<std::uint8_t>(n);
        return ClipboardEntry(Uuid(bytes), pool[n % pool.size()] + " t" + std::to_string(n), pool[(n / 3) % pool.size()] + extra,
                              ClipboardKind::text, "com.example.app", pool[n % 5], ClipboardEntry::Date(std::chrono::seconds(n)),
                              n % 7 == 0, 0, {{Key::site, "docs.alpha.com"}}, std::nullopt,
                              n % 4 == 0 ? std::optional<std::string>("beta " + extra) : std::nullopt);
    };
    std::vector<ClipboardEntry> batch;
    for (std::size_t n = 0; n < 3000; ++n) batch.push_back(entryAt(n, ""));
    batch.push_back(entryAt(17, " repeated"));

    ClipboardSearchIndex together, oneByOne;
    together.insert(entryAt(5, " before"));
    oneByOne.insert(entryAt(5, " before"));
    together.insert(std::span<const ClipboardEntry>(batch));
    for (const auto& entry : batch) oneByOne.insert(entry);

    expectSameIndex(together, oneByOne, "batch");
    EXPECT_EQ(together.entries().size(), 3000u);
    // The second entry with id 17 replaced the first, so its " repeated" text is indexed. Entry 5,
    // inserted before the batch, was replaced too, and the count stays 3000.
    EXPECT_EQ(together.terms(entryAt(17, "").id).count("repeated"), 1u);
}
