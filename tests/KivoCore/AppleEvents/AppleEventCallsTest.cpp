/*
 * Checks AppleEventCalls, which builds Apple event descriptors from an AppleEventCall and reads
 * results out of reply events. code packs a four-character code, and specifier turns a property
 * path into nested object specifiers. event builds the set-data or command event carrying a given
 * process id, and reading builds the get-data event for a property. failure and boolean interpret
 * a reply. Expected descriptors are written out by hand with the helpers below, so each test
 * compares against an explicit structure rather than against the code under test.
 */
#include "KivoCore/AppleEvents/AppleEventCalls.h"

#include <gtest/gtest.h>

using namespace kivo;
using D = AppleEventDescriptor;
using Value = AppleEventCall::Value;

namespace {

// The process id every built event is expected to carry; calls and expected events only need to
// share it.
constexpr std::int32_t pid = 4242;

Capability::App systemEvents() {
    return {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
}

// A set-property call on System Events with the given path and optional value.
AppleEventCall property(std::vector<std::string> path, std::optional<Value> value) {
    return {systemEvents(), Capability::Operation::property(std::move(path)), std::move(value)};
}

// A command call: event holds class and ID as one eight-character string, and parameter is the
// keyword the value goes under.
AppleEventCall command(std::string event, std::optional<std::string> parameter, std::optional<Value> value) {
    return {systemEvents(), Capability::Operation::command(std::move(event), std::move(parameter)), std::move(value)};
}

// One property specifier record, written out field by field.
D propertyOf(const char* code, D container) {
    // Each level names its property under seld and nests its container under from, so the
    // innermost from is null, the application itself.
    return D::Record{D::code("obj "),
                     {{D::code("want"), D::type(D::code("prop"))},
                      {D::code("form"), D::enumerated(D::code("prop"))},
                      {D::code("seld"), D::type(D::code(code))},
                      {D::code("from"), std::move(container)}}};
}

// Expected events carry pid, with their keyed parameters set after construction.
D event(const char* eventClass, const char* eventID, D::Keyed parameters = {}) {
    D::Event e{D::code(eventClass), D::code(eventID), pid};
    e.parameters = std::move(parameters);
    return e;
}

// Replies are answer events with process id 0; the tests below vary only their parameters.
D reply(D::Keyed parameters) {
    D::Event e{D::code("aevt"), D::code("ansr"), 0};
    e.parameters = std::move(parameters);
    return e;
}

} // namespace

// The empty string gives 0, and a longer string is expected to give the same code as its last four
// characters. "setd" packs its four characters in order, the first in the highest byte.
TEST(AppleEventCalls, CodeIsTheDescriptorsFourCharacterCode) {
    EXPECT_EQ(AppleEventCalls::code(""), 0u);
    EXPECT_EQ(AppleEventCalls::code("aprop"), AppleEventCalls::code("prop"));
    EXPECT_EQ(AppleEventCalls::code("setd"), 0x73657464u);
}

TEST(AppleEventCalls, BuiltEvents) {
    // The last path element is the outermost record: thme is the selected property, and aprp is
    // its container.
    const D darkModeSpecifier = propertyOf("thme", propertyOf("aprp", D::null()));
    struct Row {
        const char* name;
        AppleEventCall call;
        std::optional<D> expected;
    };
    // A property with a value becomes core/setd, with the specifier as direct parameter "----" and
    // the value under "data"; with no value, or a flipped one, nothing is built. Commands split
    // their eight characters into class and ID. The value is added only when both a keyword and a
    // value are given; otherwise the event has no parameters. A flipped command cannot be built
    // either.
    const Row rows[] = {
        {"nestedPropertyEnumerator", property({"aprp", "thme"}, Value::enumerator("dark")),
         event("core", "setd",
               {{D::code("----"), darkModeSpecifier}, {D::code("data"), D::enumerated(D::code("dark"))}})},
        {"propertyBoolean", property({"aprp", "thme"}, Value::boolean(true)),
         event("core", "setd", {{D::code("----"), darkModeSpecifier}, {D::code("data"), D::boolean(true)}})},
        {"volumeLikeInteger", property({"volu"}, Value::integer(-7)),
         event("core", "setd",
               {{D::code("----"), propertyOf("volu", D::null())}, {D::code("data"), D::integer(-7)}})},
        {"emptyPathIsTheApplication", property({}, Value::integer(1)),
         event("core", "setd", {{D::code("----"), D::null()}, {D::code("data"), D::integer(1)}})},
        {"propertyWithoutValue", property({"volu"}, std::nullopt), std::nullopt},
        {"flippedProperty", property({"aprp", "thme"}, Value::flipped()), std::nullopt},
        {"commandWithoutValue", command("aevtlogo", std::nullopt, std::nullopt), event("aevt", "logo")},
        {"commandWithParameter", command("hookVolu", "levl", Value::integer(40)),
         event("hook", "Volu", {{D::code("levl"), D::integer(40)}})},
        {"commandEnumeratorParameter", command("hookShuf", "mode", Value::enumerator("albm")),
         event("hook", "Shuf", {{D::code("mode"), D::enumerated(D::code("albm"))}})},
        {"commandValueWithoutKeywordIsLeftOut", command("hookVolu", std::nullopt, Value::integer(40)),
         event("hook", "Volu")},
        {"commandParameterWithoutValue", command("aevtlogo", "prmt", std::nullopt), event("aevt", "logo")},
        {"flippedCommand", command("hookMute", "stat", Value::flipped()), std::nullopt},
    };
    // Every row is built for the same pid the expected events carry.
    for (const auto& row : rows) EXPECT_EQ(AppleEventCalls::event(row.call, pid), row.expected) << row.name;
}

// A flipped value cannot be set directly, so reading gives the core/getd event that fetches the
// property's current value.
TEST(AppleEventCalls, ReadingAPropertyIsAGetDataEventOfTheSameSpecifier) {
    auto flipped = property({"aprp", "thme"}, Value::flipped());
    EXPECT_EQ(AppleEventCalls::reading(flipped, pid),
              event("core", "getd", {{D::code("----"), propertyOf("thme", propertyOf("aprp", D::null()))}}));
    // A concrete set built with with() must address exactly the specifier the reading fetched.
    auto set = AppleEventCalls::event(flipped.with(Value::boolean(false)), pid);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->parameter(D::code("----")), AppleEventCalls::reading(flipped, pid)->parameter(D::code("----")));

    // Commands have no property to read, so reading gives nothing.
    EXPECT_EQ(AppleEventCalls::reading(command("hookMute", "stat", Value::flipped()), pid), std::nullopt);
}

// An empty path is the null descriptor; for a nested path the outer record selects the last
// element and holds the earlier one under from.
TEST(AppleEventCalls, Specifiers) {
    EXPECT_EQ(AppleEventCalls::specifier({}), D::null());
    EXPECT_EQ(AppleEventCalls::specifier({"volu"}), propertyOf("volu", D::null()));
    auto nested = AppleEventCalls::specifier({"aprp", "thme"});
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->descriptorType(), D::code("obj "));
    EXPECT_EQ(nested->parameter(D::code("seld")), D::type(D::code("thme")));
    EXPECT_EQ(nested->parameter(D::code("from")), propertyOf("aprp", D::null()));
}

// A reply fails only when errn is a nonzero integer; errs supplies the text when it is a string
// and empty text otherwise. An errn of 0, a missing errn or a non-integer errn each give no
// failure.
TEST(AppleEventCalls, FailureOfAReply) {
    using Failure = AppleEventCalls::Failure;
    struct Row {
        const char* name;
        D reply;
        std::optional<Failure> expected;
    };
    const Row rows[] = {
        {"numberAndText", reply({{D::code("errn"), D::integer(-10004)}, {D::code("errs"), D::string("No access")}}),
         Failure{-10004, "No access"}},
        {"numberWithoutText", reply({{D::code("errn"), D::integer(-1728)}}), Failure{-1728, ""}},
        {"textThatIsNotAString", reply({{D::code("errn"), D::integer(-1728)}, {D::code("errs"), D::integer(3)}}),
         Failure{-1728, ""}},
        {"zeroWithTextIsSuccess", reply({{D::code("errn"), D::integer(0)}, {D::code("errs"), D::string("ignored")}}),
         std::nullopt},
        {"noNumber", reply({{D::code("errs"), D::string("ignored")}}), std::nullopt},
        {"numberThatIsNotAnInteger", reply({{D::code("errn"), D::string("-1")}}), std::nullopt},
        {"emptyReply", reply({}), std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(AppleEventCalls::failure(row.reply), row.expected) << row.name;
}

// boolean accepts a boolean descriptor or the dataless true/false form in the direct parameter,
// and rejects an enumerated "true" and an integer 1. It gives nothing when a nonzero errn reports
// a failure, even if a boolean is present, while an errn of 0 does not block it.
TEST(AppleEventCalls, BooleanOfAReply) {
    struct Row {
        const char* name;
        D reply;
        std::optional<bool> expected;
    };
    const Row rows[] = {
        {"booleanTrue", reply({{D::code("----"), D::boolean(true)}}), true},
        {"booleanFalse", reply({{D::code("----"), D::boolean(false)}}), false},
        {"datalessTrue", reply({{D::code("----"), D::trueOrFalse(true)}}), true},
        {"datalessFalse", reply({{D::code("----"), D::trueOrFalse(false)}}), false},
        {"enumerated", reply({{D::code("----"), D::enumerated(D::code("true"))}}), std::nullopt},
        {"integer", reply({{D::code("----"), D::integer(1)}}), std::nullopt},
        {"noDirectParameter", reply({}), std::nullopt},
        {"failureWithABoolean", reply({{D::code("----"), D::boolean(true)}, {D::code("errn"), D::integer(-1708)}}),
         std::nullopt},
        {"zeroErrorIsNoFailure", reply({{D::code("----"), D::boolean(true)}, {D::code("errn"), D::integer(0)}}), true},
    };
    for (const auto& row : rows) EXPECT_EQ(AppleEventCalls::boolean(row.reply), row.expected) << row.name;
}
