/*
 * Checks the value rules of the action model. Enumerations convert to and from exact raw text and
 * hash as that text. Definitions, invocations, end times, Apple event calls with their values, and
 * resolved actions compare by case and then by every payload field. Each equality is checked
 * together with its hash through expectEqualAndHashAlike, since equal values must hash alike to
 * work as keys. The last test checks that the bounds ranges include both ends.
 */
#include "KivoCore/Actions/ActionBounds.h"
#include "KivoCore/Actions/ActionDefinition.h"
#include "KivoCore/Actions/ActionInvocation.h"
#include "KivoCore/Actions/AppleEventCall.h"
#include "KivoCore/Actions/ResolvedAction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace kivo;
using namespace std::chrono_literals;

namespace {

template <typename T>
void expectEqualAndHashAlike(const T& a, const T& b) {
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<T>{}(a), std::hash<T>{}(b));
}

// The app is given as a name, a bundle id and a file URL; a later test changes only the bundle id
// to make a call for another app.
Capability::App systemEvents() {
    return {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
}

// Builds a property call on systemEvents; passing std::nullopt gives a call with no value, which
// differs from one carrying a flipped value.
AppleEventCall darkModeCall(std::optional<AppleEventCall::Value> value) {
    return {systemEvents(), Capability::Operation::property({"aprp", "thme"}), std::move(value)};
}

} // namespace

// Every case of both enumerations survives rawValue then fromRaw, and two raw texts are checked as
// written.
TEST(ActionEnums, RawValuesRoundTrip) {
    for (auto mode : {ScreenshotMode::selection, ScreenshotMode::window, ScreenshotMode::screen}) {
        EXPECT_EQ(fromRaw<ScreenshotMode>(rawValue(mode)), mode) << rawValue(mode);
    }
    for (auto channel : {VolumeChannel::output, VolumeChannel::alert, VolumeChannel::input}) {
        EXPECT_EQ(fromRaw<VolumeChannel>(rawValue(channel)), channel) << rawValue(channel);
    }
    EXPECT_EQ(rawValue(ScreenshotMode::selection), "selection");
    EXPECT_EQ(rawValue(VolumeChannel::alert), "alert");
}

// fromRaw matches the whole text exactly: another case, a trailing space or newline, empty text
// and names of the other enumeration all give nullopt.
TEST(ActionEnums, RawValuesMatchExactly) {
    for (const char* text : {"Output", "OUTPUT", "output ", "", "window", "microphone"}) {
        EXPECT_EQ(fromRaw<VolumeChannel>(text), std::nullopt) << text;
    }
    for (const char* text : {"Window", "output", "full", "selection\n"}) {
        EXPECT_EQ(fromRaw<ScreenshotMode>(text), std::nullopt) << text;
    }
}

// The hash equals std::hash of the raw text taken as a string_view.
TEST(ActionEnums, NamedEnumerationsHashByTheirRawText) {
    EXPECT_EQ(std::hash<ScreenshotMode>{}(ScreenshotMode::window), std::hash<std::string_view>{}("window"));
    EXPECT_EQ(std::hash<VolumeChannel>{}(VolumeChannel::input), std::hash<std::string_view>{}("input"));
}

// Definitions differ when any payload part differs: the awake scope, the screenshot destination,
// the volume channel, or a capability's description text.
TEST(ActionDefinition, ComparesCaseThenPayload) {
    expectEqualAndHashAlike(ActionDefinition::keepAwake(AwakeScope::mac), ActionDefinition::keepAwake(AwakeScope::mac));
    EXPECT_NE(ActionDefinition::keepAwake(AwakeScope::mac), ActionDefinition::keepAwake(AwakeScope::macAndDisplay));
    EXPECT_NE(ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::file),
              ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::clipboard));
    EXPECT_NE(ActionDefinition::setVolume(VolumeChannel::output), ActionDefinition::setVolume(VolumeChannel::input));

    Capability dark(systemEvents(), "dark mode", std::nullopt, "", Capability::Operation::property({"thme"}),
                    Capability::Value::boolean());
    Capability darkDescribed(systemEvents(), "dark mode", std::nullopt, "Dark look",
                             Capability::Operation::property({"thme"}), Capability::Value::boolean());
    expectEqualAndHashAlike(ActionDefinition::capability(dark), ActionDefinition::capability(dark));
    EXPECT_NE(ActionDefinition::capability(dark), ActionDefinition::capability(darkDescribed));
}

// An invocation differs when any one field differs: channel, percent, delay, awake scope, the kind
// of end, or the Apple event's value.
TEST(ActionInvocation, DiffersByEveryPayloadField) {
    auto volume = [](VolumeChannel channel, std::int64_t percent) {
        return ActionInvocation::setVolume(channel, percent);
    };
    expectEqualAndHashAlike(volume(VolumeChannel::output, 0), volume(VolumeChannel::output, 0));
    EXPECT_NE(volume(VolumeChannel::output, 0), volume(VolumeChannel::alert, 0));
    EXPECT_NE(volume(VolumeChannel::output, 0), volume(VolumeChannel::output, 1));

    auto windowToFile = [](std::int64_t delay) {
        return ActionInvocation::screenshot(ScreenshotMode::window, ScreenshotDestination::file, delay);
    };
    expectEqualAndHashAlike(windowToFile(5), windowToFile(5));
    EXPECT_NE(windowToFile(0), windowToFile(5));

    auto start = std::chrono::system_clock::now();
    using End = ActionInvocation::End;
    EXPECT_NE(ActionInvocation::keepAwake(AwakeScope::mac, End::after(60)),
              ActionInvocation::keepAwake(AwakeScope::macAndDisplay, End::after(60)));
    // A span of 60 s and a point 60 s from now differ even though they may name the same moment.
    EXPECT_NE(ActionInvocation::keepAwake(AwakeScope::mac, End::after(60)),
              ActionInvocation::keepAwake(AwakeScope::mac, End::at(start + 60s)));
    EXPECT_NE(ActionInvocation::appleEvent(darkModeCall(AppleEventCall::Value::boolean(true))),
              ActionInvocation::appleEvent(darkModeCall(AppleEventCall::Value::boolean(false))));
}

// The kind of end matters ahead of its time, so after(0) and the epoch point differ as well.
TEST(ActionInvocationEnd, SpanAndPointInTimeAreNeverEqual) {
    using End = ActionInvocation::End;
    auto now = std::chrono::system_clock::now();
    EXPECT_NE(End::after(60), End::at(now + 60s));
    EXPECT_NE(End::after(0), End::at(std::chrono::system_clock::time_point{}));
    expectEqualAndHashAlike(End::after(60), End::after(60));
    expectEqualAndHashAlike(End::at(now + 60s), End::at(now + 60s));
    EXPECT_NE(End::at(now), End::at(now + 1s));
}

// with() returns a copy carrying the new value and leaves the call it was made from unchanged.
TEST(AppleEventCall, WithReplacesOnlyTheValue) {
    AppleEventCall flip = darkModeCall(AppleEventCall::Value::flipped());
    AppleEventCall on = flip.with(AppleEventCall::Value::boolean(true));
    EXPECT_EQ(on.app, flip.app);
    EXPECT_EQ(on.operation, flip.operation);
    EXPECT_EQ(on.value, AppleEventCall::Value::boolean(true));
    EXPECT_EQ(flip.value, AppleEventCall::Value::flipped());
    expectEqualAndHashAlike(on, darkModeCall(AppleEventCall::Value::boolean(true)));
}

TEST(AppleEventCall, ValuesCompareCaseThenPayload) {
    using Value = AppleEventCall::Value;
    // An absent value differs from a flipped one.
    EXPECT_NE(darkModeCall(std::nullopt), darkModeCall(Value::flipped()));
    EXPECT_NE(Value::boolean(true), Value::boolean(false));
    // Boolean true and integer 1 differ, so the value's case counts, not just what it holds.
    EXPECT_NE(Value::boolean(true), Value::integer(1));
    EXPECT_NE(Value::integer(1), Value::integer(2));
    EXPECT_NE(Value::enumerator("dark"), Value::enumerator("lite"));
    expectEqualAndHashAlike(Value::enumerator("dark"), Value::enumerator("dark"));

    AppleEventCall otherApp = darkModeCall(Value::flipped());
    // Changing only the app's bundle id makes the calls differ.
    otherApp.app.bundleID = "com.example.other";
    EXPECT_NE(otherApp, darkModeCall(Value::flipped()));
}

// A resolved action compares its optional invocation, its detail text and its key; one without an
// invocation differs from one with it.
TEST(ResolvedAction, ComparesInvocationDetailAndKey) {
    ResolvedAction volume{ActionInvocation::setVolume(VolumeChannel::output, 40), "Set output volume to 40%", "40"};
    expectEqualAndHashAlike(volume, ResolvedAction{ActionInvocation::setVolume(VolumeChannel::output, 40),
                                                   "Set output volume to 40%", "40"});

    ResolvedAction prompt{std::nullopt, "Set output volume to 40%", "40"};
    EXPECT_NE(volume, prompt);
    EXPECT_NE(volume, (ResolvedAction{volume.invocation, "Other detail", "40"}));
    EXPECT_NE(volume, (ResolvedAction{volume.invocation, volume.detail, "41"}));
}

// contains() includes both ends: keep awake from 60 to 86400 s, volume from 0 to 100 %, and
// screenshot delay from 1 to 60 s, so a delay of 0 falls outside.
TEST(ActionBounds, RangesIncludeBothEnds) {
    struct Row {
        const char* name;
        ClosedRange<std::int64_t> range;
        std::int64_t value;
        bool inside;
    };
    const Row rows[] = {
        {"awakeBelow", ActionBounds::keepAwakeSeconds, 59, false},
        {"awakeLowest", ActionBounds::keepAwakeSeconds, 60, true},
        {"awakeHighest", ActionBounds::keepAwakeSeconds, 86400, true},
        {"awakeAbove", ActionBounds::keepAwakeSeconds, 86401, false},
        {"volumeBelow", ActionBounds::volumePercent, -1, false},
        {"volumeLowest", ActionBounds::volumePercent, 0, true},
        {"volumeHighest", ActionBounds::volumePercent, 100, true},
        {"volumeAbove", ActionBounds::volumePercent, 101, false},
        {"delayNone", ActionBounds::screenshotDelaySeconds, 0, false},
        {"delayLowest", ActionBounds::screenshotDelaySeconds, 1, true},
        {"delayHighest", ActionBounds::screenshotDelaySeconds, 60, true},
        {"delayAbove", ActionBounds::screenshotDelaySeconds, 61, false},
    };
    for (const auto& row : rows) EXPECT_EQ(row.range.contains(row.value), row.inside) << row.name;
}
