#include "Kivo/Runner/ToolTranslator.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace kivo;

namespace kivo {

void PrintTo(const ProcessCall& call, std::ostream* out) {
    *out << call.executable;
    for (const auto& argument : call.arguments) *out << " «" << argument << "»";
}

} // namespace kivo

namespace {

struct TranslationCase {
    const char* name;
    ProcessCall call;
    std::optional<ProcessCall> expected;
};

// Rows print as their names in failure messages.
void PrintTo(const TranslationCase& row, std::ostream* out) { *out << row.name; }

class ToolTranslation : public ::testing::TestWithParam<TranslationCase> {};

ProcessCall osascript(std::string script) { return {"/usr/bin/osascript", {"-e", std::move(script)}}; }
ProcessCall caffeinate(std::vector<std::string> arguments) { return {"/usr/bin/caffeinate", std::move(arguments)}; }
ProcessCall inhibit(std::string what, std::vector<std::string> command) {
    std::vector<std::string> arguments{"--what=" + what, "--who=Kivo", "--why=Keep Awake", "--mode=block"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return {"/usr/bin/systemd-inhibit", std::move(arguments)};
}

} // namespace

TEST_P(ToolTranslation, MapsTheStoredCallToThisSystemsTool) {
    EXPECT_EQ(ToolTranslator::translate(GetParam().call), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ToolTranslator, ToolTranslation,
    ::testing::Values(
        TranslationCase{"outputVolumeUnmuted", osascript("set volume output volume 40 without output muted"),
                        ProcessCall{"/usr/bin/pactl", {"set-sink-volume", "@DEFAULT_SINK@", "40%"}}},
        TranslationCase{"outputVolumeZero", osascript("set volume output volume 0"),
                        ProcessCall{"/usr/bin/pactl", {"set-sink-volume", "@DEFAULT_SINK@", "0%"}}},
        TranslationCase{"inputVolume", osascript("set volume input volume 100"),
                        ProcessCall{"/usr/bin/pactl", {"set-source-volume", "@DEFAULT_SOURCE@", "100%"}}},
        TranslationCase{"alertVolume", osascript("set volume alert volume 70"), std::nullopt},
        TranslationCase{"volumeOutOfRange", osascript("set volume output volume 101"), std::nullopt},
        TranslationCase{"negativeVolume", osascript("set volume output volume -0"), std::nullopt},
        TranslationCase{"scriptWithMore", osascript("set volume output volume 40; do shell script \"rm -rf ~\""),
                        std::nullopt},
        TranslationCase{"unmuteOnInput", osascript("set volume input volume 40 without output muted"),
                        std::nullopt},
        TranslationCase{"otherScript", osascript("beep"), std::nullopt},
        TranslationCase{"screenshot", ProcessCall{"/usr/sbin/screencapture", {"-i", "-w", "-T", "5", "-c"}},
                        std::nullopt},
        TranslationCase{"keepAwakeWithDisplayWhileWeRun", caffeinate({"-d", "-i", "-t", "1800", "-w", "4242"}),
                        inhibit("idle:sleep", {"/usr/bin/timeout", "1800", "/usr/bin/tail", "--pid=4242", "-f",
                                               "/dev/null"})},
        TranslationCase{"keepAwakeMachineOnly", caffeinate({"-i", "-t", "60"}),
                        inhibit("sleep", {"/usr/bin/sleep", "60"})},
        TranslationCase{"keepAwakeWithoutSpan", caffeinate({"-d", "-i"}), std::nullopt},
        TranslationCase{"keepAwakeSpanNotANumber", caffeinate({"-i", "-t", "60s"}), std::nullopt},
        TranslationCase{"keepAwakeSpanOverADay", caffeinate({"-i", "-t", "86401"}), std::nullopt},
        TranslationCase{"keepAwakePidMissing", caffeinate({"-i", "-t", "60", "-w"}), std::nullopt},
        TranslationCase{"keepAwakeUnknownFlag", caffeinate({"-s", "-t", "60"}), std::nullopt},
        TranslationCase{"displaySleep", ProcessCall{"/usr/bin/pmset", {"displaysleepnow"}},
                        ProcessCall{"/usr/bin/xset", {"dpms", "force", "off"}}},
        TranslationCase{"otherPowerSetting", ProcessCall{"/usr/bin/pmset", {"sleepnow"}}, std::nullopt},
        TranslationCase{"shellUnchanged", ProcessCall{"/bin/sh", {"-c", "open -a ScreenSaverEngine"}},
                        ProcessCall{"/bin/sh", {"-c", "open -a ScreenSaverEngine"}}},
        TranslationCase{"otherProgramUnchanged", ProcessCall{"/usr/bin/loginctl", {"lock-session"}},
                        ProcessCall{"/usr/bin/loginctl", {"lock-session"}}}),
    [](const auto& info) { return std::string(info.param.name); });
