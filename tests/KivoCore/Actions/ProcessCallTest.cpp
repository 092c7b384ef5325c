/*
 * Checks ActionInvocation::processCall, which turns a volume, screenshot or keep-awake invocation
 * into a ProcessCall for osascript, screencapture or caffeinate. It gives nothing when a value is
 * out of range or the invocation is an Apple event. A fixed now lets keep-awake ends at a clock
 * time be checked for rounding to whole seconds. A last test checks that ProcessCall equality and
 * hashing depend on the executable and on every argument in order.
 */
#include "KivoCore/Actions/ActionInvocation.h"
#include "KivoCore/Actions/ProcessCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace kivo;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
using End = ActionInvocation::End;

namespace {

// now is not on a whole second; the End::at rows set their ends relative to it, so only the gap
// decides the second count.
const Clock::time_point now = Clock::time_point(std::chrono::seconds(1'790'000'000)) + 250ms;

ActionInvocation volume(VolumeChannel channel, std::int64_t percent) {
    return ActionInvocation::setVolume(channel, percent);
}
ActionInvocation shot(ScreenshotMode mode, ScreenshotDestination destination, std::int64_t delay) {
    return ActionInvocation::screenshot(mode, destination, delay);
}
ActionInvocation awake(AwakeScope scope, End end) { return ActionInvocation::keepAwake(scope, std::move(end)); }

// Expected calls name each tool by absolute path, and osascript takes its script as one argument
// after -e.
ProcessCall osascript(const char* script) { return {"/usr/bin/osascript", {"-e", script}}; }
ProcessCall screencapture(std::vector<std::string> arguments) { return {"/usr/sbin/screencapture", std::move(arguments)}; }
ProcessCall caffeinate(std::vector<std::string> arguments) { return {"/usr/bin/caffeinate", std::move(arguments)}; }

AppleEventCall darkModeCall() {
    Capability::App app{"System", "com.apple.systemevents",
                        Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
    return {app, Capability::Operation::property({"aprp", "thme"}), AppleEventCall::Value::flipped()};
}

} // namespace

TEST(ProcessCall, BuildsEachToolRunOrRefusesOutOfRange) {
    using Mode = ScreenshotMode;
    using To = ScreenshotDestination;
    struct Row {
        const char* name;
        ActionInvocation invocation;
        std::optional<ProcessCall> expected;
    };
    // Ends at the earliest and latest time_point values are refused as well, and so is an
    // Apple-event invocation, which runs no tool.
    const Row rows[] = {
        {"volumeOutputUnmutes", volume(VolumeChannel::output, 40),
         osascript("set volume output volume 40 without output muted")},
        {"volumeOutputZeroKeepsMute", volume(VolumeChannel::output, 0), osascript("set volume output volume 0")},
        {"volumeOutputFull", volume(VolumeChannel::output, 100),
         osascript("set volume output volume 100 without output muted")},
        {"volumeAlert", volume(VolumeChannel::alert, 70), osascript("set volume alert volume 70")},
        {"volumeInput", volume(VolumeChannel::input, 50), osascript("set volume input volume 50")},
        {"volumeInputZero", volume(VolumeChannel::input, 0), osascript("set volume input volume 0")},
        {"volumeAbove100", volume(VolumeChannel::output, 101), std::nullopt},
        {"volumeNegative", volume(VolumeChannel::alert, -1), std::nullopt},

        {"shotSelectionClipboard", shot(Mode::selection, To::clipboard, 0), screencapture({"-i", "-c"})},
        {"shotWindowClipboardDelayed", shot(Mode::window, To::clipboard, 5),
         screencapture({"-i", "-w", "-T", "5", "-c"})},
        {"shotWindowFile", shot(Mode::window, To::file, 0), screencapture({"-i", "-w", "-p"})},
        {"shotScreenFileNow", shot(Mode::screen, To::file, 0), screencapture({"-m", "-p"})},
        {"shotScreenLongestDelay", shot(Mode::screen, To::clipboard, 60), screencapture({"-m", "-T", "60", "-c"})},
        {"shotDelay61", shot(Mode::screen, To::clipboard, 61), std::nullopt},
        {"shotNegativeDelay", shot(Mode::selection, To::file, -1), std::nullopt},

        {"awakeWithDisplay", awake(AwakeScope::macAndDisplay, End::after(7200)),
         caffeinate({"-d", "-i", "-t", "7200"})},
        {"awakeMacOnlyLongest", awake(AwakeScope::mac, End::after(86400)), caffeinate({"-i", "-t", "86400"})},
        {"awakeOneSecond", awake(AwakeScope::mac, End::after(1)), caffeinate({"-i", "-t", "1"})},
        {"awakeTooLong", awake(AwakeScope::mac, End::after(86401)), std::nullopt},
        {"awakeZero", awake(AwakeScope::macAndDisplay, End::after(0)), std::nullopt},
        {"awakeUntilRoundsUp", awake(AwakeScope::mac, End::at(now + 90200ms)), caffeinate({"-i", "-t", "91"})},
        {"awakeUntilWholeSeconds", awake(AwakeScope::mac, End::at(now + 90s)), caffeinate({"-i", "-t", "90"})},
        {"awakeUntilFractionAcrossSecond", awake(AwakeScope::mac, End::at(now + 800ms)),
         caffeinate({"-i", "-t", "1"})},
        {"awakeUntilUnderASecond", awake(AwakeScope::macAndDisplay, End::at(now + 400ms)),
         caffeinate({"-d", "-i", "-t", "1"})},
        {"awakeUntilADayAhead", awake(AwakeScope::mac, End::at(now + 24h)), caffeinate({"-i", "-t", "86400"})},
        {"awakeUntilJustOverADay", awake(AwakeScope::mac, End::at(now + 24h + 1ns)), std::nullopt},
        {"awakeUntilNow", awake(AwakeScope::mac, End::at(now)), std::nullopt},
        {"awakeUntilPast", awake(AwakeScope::mac, End::at(now - 5s)), std::nullopt},
        {"awakeUntilFarPast", awake(AwakeScope::mac, End::at(Clock::time_point::min())), std::nullopt},
        {"awakeUntilFarFuture", awake(AwakeScope::mac, End::at(Clock::time_point::max())), std::nullopt},

        {"appleEvent", ActionInvocation::appleEvent(darkModeCall()), std::nullopt},
    };
    // Every row gets the same now, and the row name is streamed so a failure says which case
    // broke.
    for (const auto& row : rows) {
        EXPECT_EQ(row.invocation.processCall(now), row.expected) << row.name;
    }
}

// An End::after span carries its own length, so the call is the same at now and ten hours later.
TEST(ProcessCall, AfterASpanIgnoresNow) {
    auto invocation = awake(AwakeScope::mac, End::after(600));
    EXPECT_EQ(invocation.processCall(now), invocation.processCall(now + 10h));
}

// Equal calls must hash alike, while changing the executable, swapping two arguments or appending
// an empty one each makes the calls unequal.
TEST(ProcessCall, EqualityAndHashCoverExecutableAndEveryArgument) {
    const ProcessCall call{"/bin/sh", {"-c", "true"}};
    EXPECT_EQ(call, (ProcessCall{"/bin/sh", {"-c", "true"}}));
    EXPECT_EQ(std::hash<ProcessCall>{}(call), std::hash<ProcessCall>{}(ProcessCall{"/bin/sh", {"-c", "true"}}));
    EXPECT_NE(call, (ProcessCall{"/bin/bash", {"-c", "true"}}));
    EXPECT_NE(call, (ProcessCall{"/bin/sh", {"true", "-c"}}));
    EXPECT_NE(call, (ProcessCall{"/bin/sh", {"-c", "true", ""}}));
    // The count is hashed, so arguments split differently do not meet by construction.
    EXPECT_NE(std::hash<ProcessCall>{}(ProcessCall{"/bin/echo", {"a", ""}}),
              std::hash<ProcessCall>{}(ProcessCall{"/bin/echo", {"a"}}));
}
