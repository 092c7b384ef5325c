#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/StandInGsettings.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

using namespace kivo;

namespace {

struct FakeEnvironment {
    std::map<std::string, std::string> values;

    SystemAccessibilitySettings::Environment lookup() {
        return [this](const char* name) -> std::optional<std::string> {
            const auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
};

// A desktop whose keys a test sets: gsettings answered by a stand-in, kdeglobals a file.
class StandInDesktop {
public:
    explicit StandInDesktop(StandInGsettings::Values keys = {}) : gsettings(std::move(keys)) {
        std::filesystem::create_directories(folder);
        tools.answer("gsettings", gsettings.answer());
    }
    ~StandInDesktop() { std::filesystem::remove_all(folder); }

    DesktopAccessibility::Source source(bool withGsettings = true) {
        return DesktopAccessibility::session(tools, withGsettings ? std::optional<std::string>("gsettings") : std::nullopt,
                                             folder / "kdeglobals");
    }
    void writeKdeglobals(const std::string& text) { std::ofstream(folder / "kdeglobals") << text; }

    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("kivo-desktop-a11y-" + std::to_string(::getpid()));
    StandInGsettings gsettings;
    RecordingProcessLauncher tools;
};

StandInGsettings::Values fresh() {
    return {{"org.gnome.desktop.interface enable-animations", "true"},
            {"org.gnome.desktop.a11y.interface high-contrast", "false"}};
}

// Polls: the settings follow the desktop on a thread of their own.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace

TEST(DesktopAccessibility, AnimationsOffAndHighContrastAreTheDesktopsReducedMotionAndTransparency) {
    using Values = DesktopAccessibility::Values;
    struct Case {
        const char* name;
        const char* animations;
        const char* highContrast;
        std::optional<std::string> kdeglobals;
        Values expected;
    };
    const Case cases[] = {
        {"fresh", "true", "false", std::nullopt, {false, false}},
        {"gnomeAnimationsOff", "false", "false", std::nullopt, {true, false}},
        {"highContrast", "true", "true", std::nullopt, {false, true}},
        {"plasmaInstant", "true", "false", "[KDE]\nAnimationDurationFactor=0\n", {true, false}},
        {"plasmaInstantAsDecimal", "true", "false", "[KDE]\nAnimationDurationFactor=0.0\n", {true, false}},
        {"plasmaSlower", "true", "false", "[KDE]\nAnimationDurationFactor=0.5\n", {false, false}},
        {"plasmaKeyInAnotherGroup", "true", "false", "[General]\nAnimationDurationFactor=0\n", {false, false}},
        {"plasmaEmptyFactor", "true", "false", "[KDE]\nAnimationDurationFactor=\n", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInDesktop desktop{fresh()};
        desktop.gsettings.setValue("org.gnome.desktop.interface", "enable-animations", c.animations);
        desktop.gsettings.setValue("org.gnome.desktop.a11y.interface", "high-contrast", c.highContrast);
        if (c.kdeglobals) desktop.writeKdeglobals(*c.kdeglobals);
        EXPECT_EQ(DesktopAccessibility::read(desktop.source()), c.expected);
    }

    // No gsettings, no schema, no kdeglobals: the desktop says nothing, and nothing is reduced.
    StandInDesktop bare;
    EXPECT_EQ(DesktopAccessibility::read(bare.source()), Values{});
    EXPECT_EQ(DesktopAccessibility::read(bare.source(false)), Values{});
}

TEST(SystemAccessibilitySettings, FollowsTheDesktopUnderTheVariables) {
    StandInDesktop desktop{fresh()};
    desktop.gsettings.setValue("org.gnome.desktop.interface", "enable-animations", "false");
    std::atomic<bool> changed = false;
    FakeEnvironment environment;
    const SystemAccessibilitySettings settings(
        environment.lookup(),
        SystemAccessibilitySettings::Desktop{desktop.source(), [&changed] { return changed.exchange(false); },
                                             std::chrono::milliseconds(5)});
    // The first answer waits for the first read.
    EXPECT_TRUE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());

    environment.values["KIVO_REDUCE_MOTION"] = "0";
    EXPECT_FALSE(settings.reduceMotion()) << "the variable still decides first";
    environment.values.clear();

    desktop.gsettings.setValue("org.gnome.desktop.interface", "enable-animations", "true");
    desktop.gsettings.setValue("org.gnome.desktop.a11y.interface", "high-contrast", "true");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(settings.reduceMotion()) << "read again only once the desktop's files changed";
    changed = true;
    EXPECT_TRUE(eventually([&] { return !settings.reduceMotion() && settings.reduceTransparency(); }));
}

TEST(SystemAccessibilitySettings, NoticesGsettingsKeyfileAndKdeglobalsBeingRewritten) {
    const std::filesystem::path config =
        std::filesystem::path(::testing::TempDir()) / ("kivo-config-changes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config / "glib-2.0" / "settings");
    auto changed = DesktopAccessibility::changes(config);
    EXPECT_FALSE(changed());

    std::ofstream(config / "glib-2.0" / "settings" / "keyfile") << "[org/gnome/desktop/interface]\n";
    EXPECT_TRUE(changed());
    EXPECT_FALSE(changed());
    std::ofstream(config / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
    EXPECT_TRUE(changed());
    EXPECT_FALSE(changed());
    // dconf's folder appears with the first setting a desktop stores.
    std::filesystem::create_directories(config / "dconf");
    std::ofstream(config / "dconf" / "user") << "db";
    EXPECT_TRUE(changed());
    std::filesystem::remove_all(config);
}

TEST(SystemAccessibilitySettings, OnlyOneAndZeroOverrideTheDefaultOfOff) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"one", "1", true},          {"zero", "0", false},       {"unset", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt}, {"word", "true", std::nullopt}, {"padded", " 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemAccessibilitySettings::overrideValue(c.value), c.expected);
    }
}

TEST(SystemAccessibilitySettings, ReadsEachSettingFromItsOwnVariableOnEveryCall) {
    FakeEnvironment environment;
    const SystemAccessibilitySettings settings(environment.lookup());
    EXPECT_FALSE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());

    environment.values["KIVO_REDUCE_MOTION"] = "1";
    EXPECT_TRUE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());

    environment.values["KIVO_REDUCE_TRANSPARENCY"] = "1";
    environment.values["KIVO_REDUCE_MOTION"] = "yes";
    EXPECT_TRUE(settings.reduceTransparency());
    EXPECT_FALSE(settings.reduceMotion());
}
