#include "Kivo/Runner/SettingsPages.h"
#include "Kivo/Runner/ToolTranslator.h"
#include "KivoCore/Catalog/Catalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

using namespace kivo;

namespace kivo {

void PrintTo(const ProcessCall& call, std::ostream* out) {
    *out << call.executable;
    for (const auto& argument : call.arguments) *out << " «" << argument << "»";
}

} // namespace kivo

namespace {

using Calls = std::vector<ProcessCall>;

struct TranslationCase {
    const char* name;
    ProcessCall call;
    Calls expected;
};

// Rows print as their names in failure messages.
void PrintTo(const TranslationCase& row, std::ostream* out) { *out << row.name; }

ToolTranslator::Desktop desktopWith(std::vector<std::string> names, std::set<std::string> tools) {
    ToolTranslator::Desktop desktop;
    desktop.names = std::move(names);
    desktop.installed = [tools = std::move(tools)](const std::string& tool) { return tools.contains(tool); };
    desktop.picturesFolder = "/home/me/Pictures";
    return desktop;
}

class ToolTranslation : public ::testing::TestWithParam<TranslationCase> {};

ProcessCall osascript(std::string script) { return {"/usr/bin/osascript", {"-e", std::move(script)}}; }
ProcessCall caffeinate(std::vector<std::string> arguments) { return {"/usr/bin/caffeinate", std::move(arguments)}; }
ProcessCall screencapture(std::vector<std::string> arguments) {
    return {"/usr/sbin/screencapture", std::move(arguments)};
}
ProcessCall pactl(std::vector<std::string> arguments) { return {"/usr/bin/pactl", std::move(arguments)}; }
ProcessCall inhibit(std::string what, std::vector<std::string> command) {
    std::vector<std::string> arguments{"--what=" + what, "--who=Kivo", "--why=Keep Awake", "--mode=block"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return {"/usr/bin/systemd-inhibit", std::move(arguments)};
}

} // namespace

TEST_P(ToolTranslation, MapsTheStoredCallToThisSystemsTool) {
    const ToolTranslator translator(desktopWith({"GNOME"}, {}));
    EXPECT_EQ(translator.translate(GetParam().call).calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ToolTranslator, ToolTranslation,
    ::testing::Values(
        TranslationCase{"outputVolumeAlsoUnmutes", osascript("set volume output volume 40 without output muted"),
                        {pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"}),
                         pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"})}},
        TranslationCase{"outputVolumeZeroKeepsTheMute", osascript("set volume output volume 0"),
                        {pactl({"set-sink-volume", "@DEFAULT_SINK@", "0%"})}},
        TranslationCase{"inputVolume", osascript("set volume input volume 100"),
                        {pactl({"set-source-volume", "@DEFAULT_SOURCE@", "100%"})}},
        TranslationCase{"alertVolume", osascript("set volume alert volume 70"), {}},
        TranslationCase{"volumeOutOfRange", osascript("set volume output volume 101"), {}},
        TranslationCase{"negativeVolume", osascript("set volume output volume -0"), {}},
        TranslationCase{"scriptWithMore", osascript("set volume output volume 40; do shell script \"rm -rf ~\""), {}},
        TranslationCase{"unmuteOnInput", osascript("set volume input volume 40 without output muted"), {}},
        TranslationCase{"otherScript", osascript("beep"), {}},
        TranslationCase{"keepAwakeWithDisplayWhileWeRun", caffeinate({"-d", "-i", "-t", "1800", "-w", "4242"}),
                        {inhibit("idle:sleep", {"/usr/bin/timeout", "1800", "/usr/bin/tail", "--pid=4242", "-f",
                                                "/dev/null"})}},
        TranslationCase{"keepAwakeMachineOnly", caffeinate({"-i", "-t", "60"}),
                        {inhibit("sleep", {"/usr/bin/sleep", "60"})}},
        TranslationCase{"keepAwakeWithoutSpan", caffeinate({"-d", "-i"}), {}},
        TranslationCase{"keepAwakeSpanNotANumber", caffeinate({"-i", "-t", "60s"}), {}},
        TranslationCase{"keepAwakeSpanOverADay", caffeinate({"-i", "-t", "86401"}), {}},
        TranslationCase{"keepAwakePidMissing", caffeinate({"-i", "-t", "60", "-w"}), {}},
        TranslationCase{"keepAwakeUnknownFlag", caffeinate({"-s", "-t", "60"}), {}},
        TranslationCase{"displaySleep", ProcessCall{"/usr/bin/pmset", {"displaysleepnow"}},
                        {ProcessCall{"/usr/bin/xset", {"dpms", "force", "off"}}}},
        TranslationCase{"otherPowerSetting", ProcessCall{"/usr/bin/pmset", {"sleepnow"}}, {}},
        TranslationCase{"shellLineNeverRunsAsItStands", ProcessCall{"/bin/sh", {"-c", "open -a ScreenSaverEngine"}},
                        {}},
        TranslationCase{"otherProgramUnchanged", ProcessCall{"/usr/bin/loginctl", {"lock-session"}},
                        {ProcessCall{"/usr/bin/loginctl", {"lock-session"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolTranslator, ShellActionsMapFromTheCatalogsTargets) {
    const ToolTranslator translator(desktopWith({"GNOME"}, {}));
    using Actions = Catalog::ShellActions;
    struct Row {
        std::string_view action;
        ProcessCall expected;
    };
    const Row rows[] = {
        {Actions::turnDisplayOff, {"/usr/bin/xset", {"dpms", "force", "off"}}},
        {Actions::sleep, {"/usr/bin/systemctl", {"suspend"}}},
        {Actions::startScreenSaver, {"/usr/bin/xdg-screensaver", {"activate"}}},
        {Actions::toggleMute, pactl({"set-sink-mute", "@DEFAULT_SINK@", "toggle"})},
    };
    for (const auto& row : rows)
        EXPECT_EQ(translator.translate(Command::Target::Shell{std::string(row.action)}).calls, Calls{row.expected})
            << row.action;
    // Every shell action of the catalog has its counterpart.
    for (const Command& action : Catalog::actions("/home/me")) {
        if (const auto* shell = action.target().getIf<Command::Target::Shell>()) {
            EXPECT_EQ(translator.translate(*shell).calls.size(), 1u) << action.title();
        }
    }
    EXPECT_TRUE(translator.translate(Command::Target::Shell{"pmset displaysleepnow; rm -rf ~"}).calls.empty());
}

TEST(ToolTranslator, ScreenshotsUseTheDesktopsToolWithTheSameModeDelayAndDestination) {
    const std::set<std::string> all{ToolTranslator::gnomeScreenshot, ToolTranslator::spectacle,
                                    ToolTranslator::xfceScreenshooter};
    struct Row {
        const char* name;
        std::vector<std::string> desktops;
        std::set<std::string> tools;
        std::vector<std::string> arguments;
        Calls expected;
    };
    const std::string gnome = ToolTranslator::gnomeScreenshot, kde = ToolTranslator::spectacle,
                      xfce = ToolTranslator::xfceScreenshooter;
    const Row rows[] = {
        {"gnomeSelectionToClipboard", {"GNOME"}, all, {"-i", "-c"}, {{gnome, {"-a", "-c"}}}},
        {"gnomeWindowDelayedToFile", {"ubuntu", "GNOME"}, all, {"-i", "-w", "-T", "5", "-p"}, {{gnome, {"-w", "-d", "5"}}}},
        {"gnomeScreenToFile", {"GNOME"}, all, {"-m", "-p"}, {{gnome, {}}}},
        {"kdeSelection", {"KDE"}, all, {"-i", "-c"}, {{kde, {"-b", "-r", "-c"}}}},
        {"kdeWindowDelayInMilliseconds", {"KDE"}, all, {"-i", "-w", "-T", "60", "-p"}, {{kde, {"-b", "-a", "-d", "60000"}}}},
        {"kdeScreen", {"KDE"}, all, {"-m", "-c"}, {{kde, {"-b", "-f", "-c"}}}},
        {"xfceScreenToFileInPictures", {"XFCE"}, all, {"-m", "-p"}, {{xfce, {"-f", "-s", "/home/me/Pictures"}}}},
        {"xfceWindowToClipboard", {"XFCE"}, all, {"-i", "-w", "-T", "3", "-c"}, {{xfce, {"-w", "-d", "3", "-c"}}}},
        {"desktopsToolMissingTakesAnother", {"KDE"}, {xfce}, {"-i", "-c"}, {{xfce, {"-r", "-c"}}}},
        {"otherDesktopTakesAnInstalledOne", {"LXDE"}, {kde}, {"-m", "-c"}, {{kde, {"-b", "-f", "-c"}}}},
        {"noToolNoSelection", {"GNOME"}, {}, {"-i", "-c"}, {}},
        {"noToolNoWindow", {"GNOME"}, {}, {"-i", "-w", "-p"}, {}},
        {"delayOutOfRange", {"GNOME"}, all, {"-m", "-T", "61", "-c"}, {}},
        {"delayNotANumber", {"GNOME"}, all, {"-m", "-T", "5s", "-c"}, {}},
        {"noDestination", {"GNOME"}, all, {"-m"}, {}},
        {"extraArgument", {"GNOME"}, all, {"-m", "-c", "-x"}, {}},
    };
    for (const auto& row : rows) {
        const ToolTranslator translator(desktopWith(row.desktops, row.tools));
        const auto translated = translator.translate(screencapture(row.arguments));
        EXPECT_EQ(translated.calls, row.expected) << row.name;
        EXPECT_FALSE(translated.inProcess) << row.name;
    }
    const ToolTranslator toolless(desktopWith({"GNOME"}, {}));
    EXPECT_EQ(toolless.translate(screencapture({"-i", "-c"})).whyNot, ToolTranslator::noScreenshotToolMessage);
}

TEST(ToolTranslator, WithoutAToolTheWholeScreenIsGrabbedInProcess) {
    struct Grab {
        bool toClipboard;
        int delay;
        std::string title;
        bool operator==(const Grab&) const = default;
    };
    std::vector<Grab> grabs;
    ToolTranslator::Desktop desktop = desktopWith({"GNOME"}, {});
    desktop.grabScreen = [&](bool toClipboard, int delay, const std::string& title) {
        grabs.push_back({toClipboard, delay, title});
    };
    const ToolTranslator translator(desktop);
    for (const auto& arguments : {std::vector<std::string>{"-m", "-T", "5", "-c"}, {"-m", "-p"}}) {
        const auto translated = translator.translate(screencapture(arguments));
        EXPECT_TRUE(translated.calls.empty());
        ASSERT_TRUE(translated.inProcess);
        translated.inProcess("Save Screenshot of Screen");
    }
    EXPECT_EQ(grabs, (std::vector<Grab>{{true, 5, "Save Screenshot of Screen"}, {false, 0, "Save Screenshot of Screen"}}));
    // Only the whole screen can be taken without a tool.
    EXPECT_FALSE(translator.translate(screencapture({"-i", "-c"})).inProcess);
}

TEST(SettingsPages, PanesOpenTheMatchingPageOfEachDesktopsSettings) {
    struct Row {
        const char* pane;
        std::optional<std::string> gnome, kde;
    };
    const Row rows[] = {
        {"com.apple.wifi-settings-extension", "wifi", "kcm_networkmanagement"},
        {"com.apple.Sound-Settings.extension", "sound", "kcm_pulseaudio"},
        {"com.apple.Displays-Settings.extension", "display", "kcm_kscreen"},
        {"com.apple.Trackpad-Settings.extension", "mouse", "kcm_touchpad"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_Camera", "camera", std::nullopt},
        {"com.apple.LoginItems-Settings.extension", std::nullopt, "kcm_autostart"},
        {"com.apple.Time-Machine-Settings.extension", std::nullopt, std::nullopt},
        {"com.apple.unknown", std::nullopt, std::nullopt},
    };
    const SettingsPages gnome(SettingsPages::Program::gnome), kde(SettingsPages::Program::kde),
        none(SettingsPages::Program::none);
    auto call = [](const char* program, const std::optional<std::string>& page) -> std::optional<ProcessCall> {
        if (!page) return std::nullopt;
        return ProcessCall{program, {*page}};
    };
    for (const auto& row : rows) {
        EXPECT_EQ(gnome.page(row.pane), call(SettingsPages::gnomeControlCenter, row.gnome)) << row.pane;
        EXPECT_EQ(kde.page(row.pane), call(SettingsPages::kdeSystemSettings, row.kde)) << row.pane;
        EXPECT_EQ(none.page(row.pane), std::nullopt) << row.pane;
    }
    // Every page named is a pane of the catalog: a renamed pane id must not leave a dead row.
    std::set<std::string> panes;
    for (const Command& setting : Catalog::settings())
        if (auto pane = Catalog::settingsPaneID(setting.target().getIf<Command::Target::Url>()->url)) panes.insert(*pane);
    for (std::string_view pane : SettingsPages::paneIDs()) EXPECT_TRUE(panes.contains(std::string(pane))) << pane;
}

TEST(SettingsPages, TheDesktopAndWhatIsInstalledChooseTheProgram) {
    using Program = SettingsPages::Program;
    const std::string gnome = SettingsPages::gnomeControlCenter, kde = SettingsPages::kdeSystemSettings;
    struct Row {
        const char* name;
        std::vector<std::string> desktops;
        std::set<std::string> installed;
        Program program;
    };
    const Row rows[] = {
        {"gnome", {"ubuntu", "GNOME"}, {gnome, kde}, Program::gnome},
        {"kde", {"KDE"}, {gnome, kde}, Program::kde},
        {"kdeWithoutItsProgram", {"KDE"}, {gnome}, Program::gnome},
        {"otherDesktopTakesWhatIsThere", {"XFCE"}, {kde}, Program::kde},
        {"nothingInstalled", {"GNOME"}, {}, Program::none},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SettingsPages::forDesktop(desktopWith(row.desktops, row.installed)).program(), row.program)
            << row.name;
}
