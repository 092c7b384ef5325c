/*
 * Table-driven tests for CapabilityResolver::rows, which turns a capability, a parsed query and a
 * presets flag into the ResolvedAction rows to show. Each Row pairs a capability with a
 * ParameterParser result, or a hand-built ParsedQuery, and states whether presets may be offered.
 * The builder helpers make the expected rows. Each row is either an Apple event invocation
 * carrying the capability's app and operation plus an optional value, detail and key, or a request
 * row with no invocation that only prompts.
 */
#include "KivoCore/Capabilities/CapabilityResolver.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "tests/KivoCore/ResolverTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;

namespace {

using Value = AppleEventCall::Value;
using Enumerators = std::vector<Capability::Enumerator>;

Capability::App systemEvents() {
    return {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
}

// All capabilities share one app and an empty summary, so the rows differ only by name, container,
// operation and value.
Capability capability(std::string name, std::optional<std::string> container, Capability::Operation operation,
                      std::optional<Capability::Value> value) {
    return Capability(systemEvents(), std::move(name), std::move(container), "", std::move(operation), std::move(value));
}

// All properties share the key path {"prop"}; only their names and value types tell them apart.
Capability property(std::string name, std::optional<Capability::Value> value) {
    return capability(std::move(name), std::nullopt, Capability::Operation::property({"prop"}), std::move(value));
}

// A command with no parameter and no value, so a typed number, percent, clock time or delay makes
// it prompt instead of run.
const Capability logOut = capability("log out", std::nullopt, Capability::Operation::command("aevtlogo", std::nullopt),
                                     std::nullopt);
const Capability darkMode = capability("dark mode", "appearance preferences",
                                       Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean());
// Unlike the boolean property darkMode, this boolean command gets on and off presets but no flip.
const Capability mute = capability("mute", std::nullopt, Capability::Operation::command("aevtmute", "mute"),
                                   Capability::Value::boolean());
const Capability volume = property("volume", Capability::Value::integer());
// Mixed-case codes show that the code is sent exactly as given, while the row detail is the
// capitalised name.
const Capability appearance = property(
    "appearance", Capability::Value::enumeration({{"light", "LiTe"}, {"dark", "DaRk"}, {"auto", "AuTo"}}));
// One enumerator name contains the other, so a typed "dark" matches "dark" fully and "dark mode"
// partly, and the full match is the only row.
const Capability theme = property("theme", Capability::Value::enumeration({{"dark mode", "DkMd"}, {"dark", "DaRk"}}));
// Both names share "mode", so a typed "mode" ties and both rows come back in enumerator order.
const Capability modes =
    property("theme", Capability::Value::enumeration({{"light mode", "LtMd"}, {"dark mode", "DkMd"}}));
// Its name shares "dark" with an enumerator; "dark mode dark" loses one name word and the
// remaining "dark" selects the choice.
const Capability darkModeChoices =
    property("dark mode", Capability::Value::enumeration({{"dark", "dark"}, {"light", "lite"}}));
// The em dash gives a choice with no words, which is selected when no choice word is typed and
// also beside a matched one.
const Capability symbols = property("marker", Capability::Value::enumeration({{"—", "dash"}, {"dot", "dott"}}));
// A repeated word counts each time, so "very" picks "very very loud" over "very quiet".
const Capability loudness =
    property("loudness", Capability::Value::enumeration({{"very very loud", "vvld"}, {"very quiet", "vqui"}}));
// Here "on" is an enumerator name, so a typed on selects that choice instead of acting as a
// boolean toggle.
const Capability power =
    property("power state", Capability::Value::enumeration({{"on", "pwon"}, {"off", "pwof"}, {"standby", "stby"}}));
// Six choices, more than the prompt lists.
const Capability letters = property(
    "letter", Capability::Value::enumeration(
                  {{"a", "lt_a"}, {"b", "lt_b"}, {"c", "lt_c"}, {"d", "lt_d"}, {"e", "lt_e"}, {"f", "lt_f"}}));

// Expected Apple event row: the capability's app and operation with an optional value, a detail
// label and a key.
ResolvedAction sending(const Capability& capability, std::optional<Value> value, std::string detail, std::string key) {
    return {ActionInvocation::appleEvent({capability.app(), capability.operation(), std::move(value)}),
            std::move(detail), std::move(key)};
}
// Keys follow one scheme: "now" for a plain run; "on", "off" and "flip" for booleans; "int." plus
// the number; "enum." plus the code; "request" for prompts.
ResolvedAction runs(const Capability& c) { return sending(c, std::nullopt, "", "now"); }
ResolvedAction on(const Capability& c) { return sending(c, Value::boolean(true), "Turn on", "on"); }
ResolvedAction off(const Capability& c) { return sending(c, Value::boolean(false), "Turn off", "off"); }
ResolvedAction flip(const Capability& c) { return sending(c, Value::flipped(), "Switch", "flip"); }
ResolvedAction integer(const Capability& c, std::int32_t n) {
    return sending(c, Value::integer(n), std::to_string(n), "int." + std::to_string(n));
}
ResolvedAction choice(const Capability& c, std::string detail, std::string code) {
    return sending(c, Value::enumerator(code), std::move(detail), "enum." + code);
}
// A prompt row carries no invocation, only the text telling the user what to type.
ResolvedAction request(std::string detail) { return {std::nullopt, std::move(detail), "request"}; }

// Prompts expected when a command gets a value, when a boolean has no presets or gets a number,
// and when an integer lacks a usable number.
const auto takesNoValue = request("Runs at once, and takes no value");
const auto typeOnOrOff = request("Type on or off");
const auto typeANumber = request("Type a number");

// Runs the real parser, so the rows also depend on how it splits values from the remainder.
ParsedQuery parsed(const std::string& text) { return ParameterParser::parse(text); }

// query holds the parsed values plus the remainder; offersPresets says whether rows may be
// suggested when nothing usable was typed.
struct Row {
    std::string name;
    Capability capability;
    ParsedQuery query;
    bool offersPresets;
    std::vector<ResolvedAction> expected;
};

// Shows a failing row by name and remainder instead of dumping the struct.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name << ": \"" << row.query.remainder << "\""; }

class CapabilityResolverRow : public testing::TestWithParam<Row> {};

TEST_P(CapabilityResolverRow, GivesTheRows) {
    const Row& row = GetParam();
    // Rows are compared whole and in order, so the resolver's ordering is part of what is checked.
    EXPECT_EQ(CapabilityResolver::rows(row.capability, row.query, row.offersPresets), row.expected);
}

// Some rows build the ParsedQuery by hand to place exact numbers at and past the 32-bit limits,
// and 3,000,000,000 prompts even with presets allowed. The smallest limit is written
// -2'147'483'647 - 1 because 2'147'483'648 does not fit in int, so negating that literal would
// give a wider type.
const std::vector<Row> rows = {
    {"CommandRunsWithPresets", logOut, parsed("log out"), true, {runs(logOut)}},
    {"CommandRunsWithoutPresets", logOut, parsed("log out"), false, {runs(logOut)}},
    {"CommandRefusesADelay", logOut, parsed("log out in 5 minutes"), true, {takesNoValue}},
    {"CommandRefusesAClockTime", logOut, parsed("log out at 5 pm"), true, {takesNoValue}},
    {"CommandRefusesAPercent", logOut, parsed("log out 40%"), true, {takesNoValue}},
    {"CommandRefusesANumber", logOut, parsed("log out 3"), true, {takesNoValue}},
    {"CommandIgnoresDurationsAndToggles", logOut, parsed("log out for 5 minutes on"), true, {runs(logOut)}},
    {"BooleanPropertyPresets", darkMode, parsed("dark mode"), true, {flip(darkMode), on(darkMode), off(darkMode)}},
    {"BooleanCommandPresets", mute, parsed("mute"), true, {on(mute), off(mute)}},
    {"BooleanPromptWithoutPresets", darkMode, parsed("dark mode"), false, {typeOnOrOff}},
    {"BooleanTypedOnEvenWithPresets", darkMode, parsed("dark mode on"), true, {on(darkMode)}},
    {"BooleanTypedOff", mute, parsed("mute off"), false, {off(mute)}},
    {"BooleanRepeatedToggleDropped", darkMode, parsed("on off on"), true, {on(darkMode), off(darkMode)}},
    {"BooleanNumberTypedAsksEvenWithPresets", darkMode, parsed("dark mode 5"), true, {typeOnOrOff}},
    {"IntegerWithoutNumberAsks", volume, parsed("volume"), true, {typeANumber}},
    {"IntegerNumber", volume, parsed("volume 30"), false, {integer(volume, 30)}},
    {"IntegerPercentSendsItsNumber", volume, parsed("volume 40%"), false, {integer(volume, 40)}},
    {"IntegerNumbersInOrderWithoutRepeats", volume, parsed("volume 7 40% 7"), false,
     {integer(volume, 7), integer(volume, 40)}},
    {"IntegerLargest", volume, {{ParsedValue::number(2'147'483'647)}, "volume"}, false,
     {integer(volume, 2'147'483'647)}},
    {"IntegerSmallest", volume, {{ParsedValue::number(-2'147'483'648LL)}, "volume"}, false,
     {integer(volume, -2'147'483'647 - 1)}},
    {"IntegerBeyondThirtyTwoBitsAsks", volume, {{ParsedValue::number(3'000'000'000LL)}, "volume"}, true,
     {typeANumber}},
    {"IntegerIgnoresOtherValues", volume, parsed("volume for 5 minutes"), true, {typeANumber}},
    {"EnumerationNamedChoice", appearance, parsed("appearance dark"), true, {choice(appearance, "Dark", "DaRk")}},
    {"EnumerationPresets", appearance, parsed("appearance"), true,
     {choice(appearance, "Light", "LiTe"), choice(appearance, "Dark", "DaRk"), choice(appearance, "Auto", "AuTo")}},
    {"EnumerationWordsAnyCase", appearance, parsed("Appearance LIGHT"), false, {choice(appearance, "Light", "LiTe")}},
    {"EnumerationFullMatchBeatsLongerName", theme, parsed("dark"), true, {choice(theme, "Dark", "DaRk")}},
    {"EnumerationPartialMatchesTie", modes, parsed("mode"), false,
     {choice(modes, "Light Mode", "LtMd"), choice(modes, "Dark Mode", "DkMd")}},
    {"EnumerationPartialMatchCountsRepeatedWords", loudness, parsed("very"), false,
     {choice(loudness, "Very Very Loud", "vvld")}},
    {"EnumerationCapabilityNameIsNoChoice", theme, parsed("theme"), false,
     {request("Type one of: dark mode, dark")}},
    {"EnumerationNameWordRemovedOnce", darkModeChoices, parsed("dark mode dark"), false,
     {choice(darkModeChoices, "Dark", "dark")}},
    {"EnumerationChoiceWithoutWordsAlwaysMatches", symbols, parsed("marker"), true, {choice(symbols, "—", "dash")}},
    {"EnumerationChoiceWithoutWordsMatchesBesideOthers", symbols, parsed("marker dot"), false,
     {choice(symbols, "—", "dash"), choice(symbols, "Dot", "dott")}},
    {"EnumerationTogglesNameChoices", power, parsed("power state on"), false, {choice(power, "On", "pwon")}},
    {"EnumerationUnknownWordAsks", appearance, parsed("appearance sepia"), false,
     {request("Type one of: light, dark, auto")}},
    {"EnumerationUnknownWordStillOffersPresets", appearance, parsed("appearance sepia"), true,
     {choice(appearance, "Light", "LiTe"), choice(appearance, "Dark", "DaRk"), choice(appearance, "Auto", "AuTo")}},
    {"EnumerationValueTypedAsks", appearance, parsed("appearance 5"), true, {request("Type one of: light, dark, auto")}},
    {"EnumerationPromptListsFirstFour", letters, parsed("letter"), false, {request("Type one of: a, b, c, d")}},
};

// Each test is named after its row.
INSTANTIATE_TEST_SUITE_P(Cases, CapabilityResolverRow, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace
