/*
 * Checks how CapabilityTarget scores a typed remainder against a capability's title, and how
 * CapabilityQuery and CapabilityTarget prepare their inputs. Each MatchCase builds a Capability
 * and wraps it in a CapabilityTarget. It then compares score() on a CapabilityQuery of the
 * remainder and a MatchTarget of the title with an expected optional score, where nullopt means no
 * match. The two plain tests pin the intermediate forms: the query's filler-free prepared text and
 * verb-dropped readings, and the target's term, app length and choice words.
 */
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Capabilities/CapabilityTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kivo;

namespace {

// Every fixture here uses this app; "System" is the app name that the app_name_alone and
// past_app_name cases type.
Capability::App systemEvents() {
    return {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
}

// Title "System: Dark Mode of Appearance Preferences", app name of 6 scalars.
Capability darkMode() {
    // Has a container but no enumeration, so its target gets no choice words and the trailing
    // "dark" in "dark mode dark" cannot be dropped.
    return Capability(systemEvents(), "dark mode", "appearance preferences", "",
                      Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean());
}

Capability appearance() {
    // The enumerator names light, dark and auto become choice words, so "appearance dark" is
    // scored by its reading without "dark" and reaches the whole-name score.
    return Capability(systemEvents(), "appearance", std::nullopt, "", Capability::Operation::property({"aprn"}),
                      Capability::Value::enumeration({{"light", "lite"}, {"dark", "dark"}, {"auto", "auto"}}));
}

// A name too short to survive as a leftover reading once the verb is gone.
Capability tv() {
    return Capability(systemEvents(), "tv", std::nullopt, "", Capability::Operation::command("tvtvshow", std::nullopt),
                      std::nullopt);
}

// A name longer than any typed query, to reach readings too long for the scorer's stack buffer.
const std::string longName = "very " + std::string(300, 'l') + " name";

Capability longNamed() {
    // The enumerators make "dark" a choice word, so the long case drops both the leading verb and
    // the trailing choice word from a reading over 300 characters.
    return Capability(systemEvents(), longName, std::nullopt, "", Capability::Operation::property({"long"}),
                      Capability::Value::enumeration({{"dark", "dark"}, {"light", "lite"}}));
}

// expected is nullopt when score() must report no match; name also becomes the generated test
// name.
struct MatchCase {
    std::string name;
    Capability capability;
    std::string remainder;
    std::optional<int> expected;
};

std::ostream& operator<<(std::ostream& out, const MatchCase& c) { return out << c.name; }

class CapabilityMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(CapabilityMatching, ScoresRemainderAgainstCapability) {
    const MatchCase& c = GetParam();
    // The target and the title come from the same capability, so each case scores its remainder
    // against its own title.
    const CapabilityTarget target(c.capability);
    EXPECT_EQ(target.score(CapabilityQuery(c.remainder), MatchTarget(c.capability.title())), c.expected)
        << "remainder \"" << c.remainder << "\" title \"" << c.capability.title() << "\"";
}

// Across these cases a whole-name match scores 805, whether typed alone, after a dropped verb or
// before a dropped choice word; a prefix of the first name word scores 802 and a prefix of a later
// word 800.
INSTANTIATE_TEST_SUITE_P(
    Cases, CapabilityMatching,
    testing::Values(
        MatchCase{"whole_name", darkMode(), "dark mode", 805},
        MatchCase{"leading_verb_dropped", darkMode(), "turn dark mode", 805},
        MatchCase{"filler_to_dropped_before_verb_reading", darkMode(), "turn to dark mode", 805},
        MatchCase{"prefix_of_first_name_word", darkMode(), "dark", 802},
        MatchCase{"prefix_of_later_name_word", darkMode(), "mode", 800},
        MatchCase{"app_name_alone_never_reaches_title", darkMode(), "system", std::nullopt},
        // 900 + 10 - 43 / 2 - 1 for the skipped ": ".
        MatchCase{"past_app_name_keeps_raw_title_score", darkMode(), "system dark", 888},
        MatchCase{"subsequence_never_counts", darkMode(), "drk", std::nullopt},
        MatchCase{"empty_remainder", darkMode(), "", std::nullopt},
        MatchCase{"only_filler", darkMode(), "to", std::nullopt},
        MatchCase{"choice_word_dropped", appearance(), "appearance dark", 805},
        MatchCase{"choice_word_dropped_after_verb", appearance(), "set appearance dark", 805},
        MatchCase{"choice_word_alone_names_nothing", appearance(), "dark", std::nullopt},
        MatchCase{"choice_words_only_of_enumerations", darkMode(), "dark mode dark", std::nullopt},
        MatchCase{"long_reading_without_choice_word", longNamed(), "turn " + longName + " dark", 805},
        MatchCase{"short_name_found_whole", tv(), "tv", 805},
        MatchCase{"reading_under_three_scalars_not_tried", tv(), "turn tv", std::nullopt}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// Lowercasing, splitting on the hyphen and dropping the filler "to" give the words, and the
// prepared and variant forms join them with no separator. The second reading exists because the
// query begins with a verb.
TEST(CapabilityQuery, DropsFillerAndOffersAReadingWithoutLeadingVerb) {
    const CapabilityQuery query("Turn to Dark-Mode");
    EXPECT_EQ(query.prepared, U"turndarkmode");
    EXPECT_EQ(query.variants, (std::vector<std::vector<std::string>>{{"turn", "dark", "mode"}, {"dark", "mode"}}));
    EXPECT_EQ(query.variantForms, (std::vector<std::u32string>{U"turndarkmode", U"darkmode"}));
    EXPECT_EQ(query.variantWordForms,
              (std::vector<std::vector<std::u32string>>{{U"turn", U"dark", U"mode"}, {U"dark", U"mode"}}));

    // A verb that is not the first word yields no extra reading.
    const CapabilityQuery verbLater("dark turn");
    EXPECT_EQ(verbLater.variants, (std::vector<std::vector<std::string>>{{"dark", "turn"}}));

    // An all-filler query still has one empty reading, so its variant lists are not empty.
    const CapabilityQuery empty("  to ");
    EXPECT_EQ(empty.prepared, U"");
    EXPECT_EQ(empty.variants, (std::vector<std::vector<std::string>>{{}}));
    EXPECT_EQ(empty.variantForms, (std::vector<std::u32string>{U""}));
}

TEST(CapabilityTarget, BuiltFromNameAppAndEnumerators) {
    const Capability::App app{"Text Editor", "org.example.editor", Url::fileURL("/Applications/Text Editor.app", true)};
    const Capability wrap(app, "line wrap", "view settings", "", Capability::Operation::property({"view", "wrap"}),
                          Capability::Value::enumeration({{"Soft Wrap", "soft"}, {"hard-wrap", "hard"}, {"None", "none"}}));
    const CapabilityTarget target(wrap);
    EXPECT_EQ(target.term, MatchTarget("line wrap"));
    EXPECT_EQ(target.appLength, 10u);
    // Choice words are the enumerator names split on spaces and hyphens, lowercased and kept once
    // each: "Soft Wrap", "hard-wrap" and "None" give four words.
    EXPECT_EQ(target.choiceWords, (std::set<std::string, std::less<>>{"soft", "wrap", "hard", "none"}));

    EXPECT_TRUE(CapabilityTarget(darkMode()).choiceWords.empty());
}

} // namespace
