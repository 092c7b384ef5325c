// The assistant's reading of a file query: what decodes, what each broken rule reports, the
// derived ranking fields, and how a budget is shared among weighted groups.
#include "KivoCore/Assistant/BackendAnswer.h"
#include "KivoCore/Files/FileSearchInterpretation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace kivo {
namespace {

using Json = nlohmann::json;
using Interpretation = FileSearchInterpretation;
using Restriction = Interpretation::Restriction;
using Mode = Interpretation::RankingMode;

// Builds the four keys every reading carries; rows then add or erase single keys with with and
// without to probe one rule at a time.
Json reading(const char* restriction, Json extensions, bool includeFolders, bool requiresRanking) {
    return {{"restriction", restriction},
            {"extensions", std::move(extensions)},
            {"includeFolders", includeFolders},
            {"requiresRanking", requiresRanking}};
}

Json group(const char* kind, Json extensions, Json weight) {
    return {{"kind", kind}, {"extensions", std::move(extensions)}, {"weight", std::move(weight)}};
}

// Produces count extensions from the callback. It is used to send exactly 256 or 257 entries made
// of only two distinct values, which shows the limit applies to the count sent, before duplicates
// are dropped.
Json many(std::size_t count, const std::function<std::string(std::size_t)>& extension) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back(extension(i));
    return list;
}

// One accepted reading and the extensions, requiresRanking and rankingMode that decode must derive
// from it, which may differ from what was sent.
struct Accepted {
    const char* name;
    Json object;
    std::vector<std::string> extensions;
    bool requiresRanking;
    Mode mode;
};

class AcceptedReadingTest : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedReadingTest, DecodesWithItsDerivedFields) {
    const auto& row = GetParam();
    // decode either returns the reading or throws AnswerDecodingError, as the refused rows below
    // expect.
    const Interpretation decoded = Interpretation::decode(row.object);
    EXPECT_EQ(decoded.extensions, row.extensions);
    EXPECT_EQ(decoded.requiresRanking, row.requiresRanking);
    EXPECT_EQ(decoded.rankingMode, row.mode);
}

// Returns a copy with key set, replacing any value already there, so a row can override one field
// of a base reading.
Json with(Json object, const char* key, Json value) {
    object[key] = std::move(value);
    return object;
}

// Extensions come out deduplicated and sorted, with digits before letters. Broad and uncertain
// readings, and a specific one without extensions, rank even when requiresRanking is false, while
// specific and category readings with extensions keep the value sent. Compact mode survives only
// on a broad, ranking reading without folders; elsewhere it falls back to standard. Weights of
// exactly 0.05 and 1 pass, and null groups count as absent.
INSTANTIATE_TEST_SUITE_P(
    Readings, AcceptedReadingTest,
    testing::Values(
        Accepted{"DuplicatesDroppedAndSorted", reading("broad", {"pdf", "doc", "pdf"}, false, true), {"doc", "pdf"},
                 true, Mode::standard},
        Accepted{"DigitsSortBeforeLetters", reading("broad", {"mp4", "3gp"}, false, true), {"3gp", "mp4"}, true,
                 Mode::standard},
        Accepted{"ThirtyTwoLetters", reading("broad", {std::string(32, 'a')}, false, true), {std::string(32, 'a')},
                 true, Mode::standard},
        Accepted{"TwoHundredFiftySixSent", reading("broad", many(256, [](auto i) { return i % 2 ? "a" : "b"; }),
                                                   false, true),
                 {"a", "b"}, true, Mode::standard},
        Accepted{"SpecificFoldersWithoutGroups", reading("specific", Json::array(), true, false), {}, true,
                 Mode::standard},
        Accepted{"BroadAlwaysRanks", reading("broad", {"pdf"}, false, false), {"pdf"}, true, Mode::standard},
        Accepted{"SpecificFilesMaySkipRanking", reading("specific", {"jpg"}, false, false), {"jpg"}, false,
                 Mode::standard},
        Accepted{"SpecificWithoutExtensionsRanks", reading("specific", Json::array(), false, false), {}, true,
                 Mode::standard},
        Accepted{"UncertainDropsCompact", with(reading("uncertain", {"pdf"}, false, false), "rankingMode", "compact"),
                 {"pdf"}, true, Mode::standard},
        Accepted{"BroadKeepsCompact", with(reading("broad", {"pdf"}, false, true), "rankingMode", "compact"), {"pdf"},
                 true, Mode::compact},
        Accepted{"CompactNeedsRanking", with(reading("specific", {"pdf"}, false, false), "rankingMode", "compact"),
                 {"pdf"}, false, Mode::standard},
        Accepted{"CompactNeedsNoFolders", with(reading("broad", {"pdf"}, true, true), "rankingMode", "compact"),
                 {"pdf"}, true, Mode::standard},
        Accepted{"CategoryTakesTheWordSent",
                 with(reading("category", {"png", "jpg"}, false, false), "groups",
                      Json::array({group("file", {"jpg", "png"}, 1.0)})),
                 {"jpg", "png"}, false, Mode::standard},
        Accepted{"WeightsAtTheirBounds",
                 with(reading("broad", {"pdf", "doc"}, true, true), "groups",
                      Json::array({group("file", {"pdf"}, 0.05), group("file", {"doc"}, 1), group("folder", Json::array(), 1.0)})),
                 {"doc", "pdf"}, true, Mode::standard},
        Accepted{"NullGroupsAreAbsent", with(reading("broad", {"pdf"}, false, true), "groups", nullptr), {"pdf"}, true,
                 Mode::standard}),
    [](const auto& info) { return std::string(info.param.name); });

// One refused reading. key is the JSON key the error must name, and message, when non-empty, is
// the exact detail text expected.
struct Refused {
    const char* name;
    Json object;
    std::string key;
    std::string message;  // empty: any type or value error at the key
};

class RefusedReadingTest : public testing::TestWithParam<Refused> {};

TEST_P(RefusedReadingTest, FailsAtItsKey) {
    const auto& row = GetParam();
    // Decoding must throw. Whatever the detail, the user-facing message is one fixed sentence, so
    // only key and detail vary from rule to rule.
    try {
        Interpretation::decode(row.object);
        FAIL() << "decoded " << row.object.dump();
    } catch (const AnswerDecodingError& error) {
        EXPECT_EQ(error.key(), row.key);
        if (!row.message.empty()) {
            EXPECT_EQ(error.detail(), row.message);
        }
        EXPECT_EQ(error.message(), "Ovix's answer could not be read.");
    }
}

// Every broken extension rule reports this one text, so rows compare against the same string
// decode gives.
const std::string extensionsMessage(Interpretation::extensionsMessage);
const std::string groupsMessage(Interpretation::groupsMessage);
// Category readings fail with this text when they lack exactly one file group or want folders,
// even if their groups break no other rule.
const std::string categoryMessage(Interpretation::categoryMessage);

Json without(Json object, const char* key) {
    object.erase(key);
    return object;
}

Json groupsOf(Json object, Json groups) { return with(std::move(object), "groups", std::move(groups)); }

// Base reading whose groups must together cover png and pdf exactly.
const Json twoExtensions = reading("broad", {"png", "pdf"}, false, true);

// Extensions must be 1 to 32 characters, without capitals, non-ASCII letters, dots or glob signs,
// and at most 256 may be sent. Weights must lie in 0.05 to 1 and not be NaN. File groups must be
// non-empty, have no repeats, share no extension and together equal the list. A folder group,
// holding no extensions, must appear exactly when includeFolders is true. An unknown rankingMode
// fails even on an uncertain reading, and an unknown group kind fails at kind.
INSTANTIATE_TEST_SUITE_P(
    Readings, RefusedReadingTest,
    testing::Values(
        Refused{"UnknownRestriction", reading("narrow", {"pdf"}, false, true), "restriction", ""},
        Refused{"NoRestriction", without(reading("broad", {"pdf"}, false, true), "restriction"), "restriction", ""},
        Refused{"CapitalExtension", reading("broad", {"PDF"}, false, true), "extensions", extensionsMessage},
        Refused{"DottedExtension", reading("broad", {"tar.gz"}, false, true), "extensions", extensionsMessage},
        Refused{"GlobExtension", reading("broad", {"*.pdf"}, false, true), "extensions", extensionsMessage},
        Refused{"EmptyExtension", reading("broad", {""}, false, true), "extensions", extensionsMessage},
        Refused{"ThirtyThreeLetters", reading("broad", {std::string(33, 'a')}, false, true), "extensions",
                extensionsMessage},
        Refused{"NonAsciiExtension", reading("broad", {"p\u00e9f"}, false, true), "extensions", extensionsMessage},
        Refused{"TwoHundredFiftySevenSent",
                reading("broad", many(257, [](auto i) { return i % 2 ? "a" : "b"; }), false, true), "extensions",
                extensionsMessage},
        Refused{"ExtensionNotText", reading("broad", {1}, false, true), "extensions", ""},
        Refused{"FoldersNotBoolean", with(reading("broad", {"pdf"}, false, true), "includeFolders", "yes"),
                "includeFolders", ""},
        Refused{"NoRequiresRanking", without(reading("broad", {"pdf"}, false, true), "requiresRanking"),
                "requiresRanking", ""},
        Refused{"UnknownModeThatWouldNotBeKept",
                with(reading("uncertain", {"pdf"}, false, true), "rankingMode", "fast"), "rankingMode", ""},
        Refused{"WeightTooSmall", groupsOf(twoExtensions, {group("file", {"png", "pdf"}, 0.0499)}), "groups",
                groupsMessage},
        Refused{"WeightTooLarge", groupsOf(twoExtensions, {group("file", {"png", "pdf"}, 1.0001)}), "groups",
                groupsMessage},
        Refused{"WeightNotANumber", groupsOf(twoExtensions, {group("file", {"png", "pdf"}, NAN)}), "groups",
                groupsMessage},
        Refused{"SeventeenGroups",
                groupsOf(reading("broad", many(17, [](auto i) { return "e" + std::to_string(i); }), false, true),
                         [] {
                             // Seventeen file groups, one per extension, so the group count is the
                             // only rule broken.
                             Json groups = Json::array();
                             for (int i = 0; i < 17; ++i) groups.push_back(group("file", {"e" + std::to_string(i)}, 1));
                             return groups;
                         }()),
                "groups", groupsMessage},
        Refused{"FolderGroupWithAnExtension",
                groupsOf(reading("broad", {"pdf"}, true, true),
                         {group("file", {"pdf"}, 1), group("folder", {"pdf"}, 1)}),
                "groups", groupsMessage},
        Refused{"FileGroupWithoutExtensions",
                groupsOf(twoExtensions, {group("file", {"png", "pdf"}, 1), group("file", Json::array(), 1)}), "groups",
                groupsMessage},
        Refused{"SharedExtension",
                groupsOf(twoExtensions, {group("file", {"png", "pdf"}, 1), group("file", {"png"}, 0.5)}), "groups",
                groupsMessage},
        Refused{"RepeatedWithinAGroup", groupsOf(twoExtensions, {group("file", {"png", "pdf", "png"}, 1)}), "groups",
                groupsMessage},
        Refused{"ExtensionMissingFromTheList", groupsOf(twoExtensions, {group("file", {"png", "pdf", "gif"}, 1)}),
                "groups", groupsMessage},
        Refused{"ExtensionOfTheListUncovered", groupsOf(twoExtensions, {group("file", {"png"}, 1)}), "groups",
                groupsMessage},
        Refused{"GroupExtensionInCapitals", groupsOf(twoExtensions, {group("file", {"PNG", "pdf"}, 1)}), "groups",
                groupsMessage},
        Refused{"FoldersWantedWithoutAFolderGroup",
                groupsOf(reading("broad", {"pdf"}, true, true), {group("file", {"pdf"}, 1)}), "groups", groupsMessage},
        Refused{"FolderGroupNotWanted",
                groupsOf(reading("broad", {"pdf"}, false, true), {group("file", {"pdf"}, 1), group("folder", Json::array(), 1)}),
                "groups", groupsMessage},
        Refused{"UnknownGroupKind", groupsOf(reading("broad", {"pdf"}, false, true), {group("directory", {"pdf"}, 1)}),
                "kind", ""},
        Refused{"CategoryWithoutGroups", reading("category", {"pdf"}, false, false), "groups", categoryMessage},
        Refused{"CategoryWithTwoGroups",
                groupsOf(reading("category", {"png", "pdf"}, false, false),
                         {group("file", {"png"}, 1), group("file", {"pdf"}, 1)}),
                "groups", categoryMessage},
        Refused{"CategoryWithAFolderGroup",
                groupsOf(reading("category", Json::array(), true, false), {group("folder", Json::array(), 1)}), "groups",
                categoryMessage},
        Refused{"CategoryWithFolders",
                groupsOf(reading("category", {"pdf"}, true, false), {group("file", {"pdf"}, 1), group("folder", Json::array(), 1)}),
                "groups", categoryMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds an interpretation with only groups set: one file group per weight, with extensions e0, e1
// and so on in order, so allocations can be tested alone.
Interpretation weighted(std::vector<double> weights) {
    Interpretation interpretation;
    interpretation.groups.emplace();
    for (std::size_t i = 0; i < weights.size(); ++i)
        interpretation.groups->push_back({FileEntry::Kind::file, {"e" + std::to_string(i)}, weights[i]});
    return interpretation;
}

// The weights, the budget to share and the counts expected back in group order.
struct Budget {
    const char* name;
    std::vector<double> weights;
    int limit;
    std::vector<int> counts;
};

class AllocationTest : public testing::TestWithParam<Budget> {};

// Three equal weights on 10 give 3.33 each, floors of 3, 3 and 3, and the single leftover unit
// goes to the first group. On a budget of 2, the first two get one each. Once the budget covers
// every group, none is left at zero, even when its squared share is under one.
TEST_P(AllocationTest, SharesTheBudgetInGroupOrder) {
    const auto& row = GetParam();
    const Interpretation interpretation = weighted(row.weights);
    // allocations returns an optional list of (group, count) pairs in group order. It is present
    // but empty for a zero or negative limit or an empty group list.
    const auto allocations = interpretation.allocations(row.limit);
    ASSERT_TRUE(allocations);
    std::vector<int> counts;
    for (std::size_t i = 0; i < allocations->size(); ++i) {
        EXPECT_EQ((*allocations)[i].first, (*interpretation.groups)[i]);
        counts.push_back((*allocations)[i].second);
    }
    EXPECT_EQ(counts, row.counts);
}

// Shares follow squared weights with largest remainders. For example, 1.0 and 0.5 square to 1 and
// 0.25, so 500 splits into 400 and 100. Weights 1.0, 0.3 and 0.05 give 457.67, 41.19 and 1.14,
// with floors 457, 41 and 1. The one leftover unit goes to the largest remainder, making 458.
INSTANTIATE_TEST_SUITE_P(
    Budgets, AllocationTest,
    testing::Values(Budget{"SquaredWeights", {1.0, 0.5}, 500, {400, 100}},
                    Budget{"LargestRemainder", {1.0, 0.3, 0.05}, 500, {458, 41, 1}},
                    Budget{"TieGoesToTheFirst", {1.0, 1.0, 1.0}, 10, {4, 3, 3}},
                    Budget{"FewerUnitsThanGroups", {1.0, 1.0, 1.0}, 2, {1, 1, 0}},
                    Budget{"EveryGroupGetsOne", {1.0, 0.05, 0.05}, 3, {1, 1, 1}},
                    Budget{"ZeroLimit", {1.0, 0.5}, 0, {}}, Budget{"NegativeLimit", {1.0}, -3, {}},
                    Budget{"NoGroups", {}, 500, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With groups unset there is no allocation at all, unlike an empty group list, which yields an
// empty one.
TEST(AllocationTest, AbsentWithoutGroups) { EXPECT_FALSE(Interpretation().allocations(500)); }

// Sweeps limits 1 to 600 over seven uneven weights. The counts must sum to the limit every time,
// and once the limit reaches the seven groups, each group gets at least one.
TEST(AllocationTest, CountsAlwaysAddUpToTheLimit) {
    const Interpretation interpretation = weighted({0.9, 0.7, 0.33, 0.05, 0.12, 1.0, 0.61});
    for (int limit = 1; limit <= 600; ++limit) {
        int sum = 0;
        const auto allocations = interpretation.allocations(limit);
        for (const auto& [group, count] : *allocations) {
            EXPECT_GE(count, limit >= 7 ? 1 : 0) << limit;
            sum += count;
        }
        EXPECT_EQ(sum, limit);
    }
}

} // namespace
} // namespace kivo
