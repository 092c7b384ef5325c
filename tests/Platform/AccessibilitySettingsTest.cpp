#include "Platform/Linux/SystemAccessibilitySettings.h"
#include "Platform/Memory/RecordingProcessLauncher.h"
#include "Platform/Memory/StandInGsettings.h"

#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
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

// The threads of this process, by id.
std::set<std::string> tasks() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(task.path().filename());
    return ids;
}

// How often the threads were switched off a processor, for a wait or for another thread: each
// time one slept and woke again counts once.
long switches(const std::set<std::string>& ids) {
    long total = 0;
    for (const auto& id : ids) {
        std::ifstream status("/proc/self/task/" + id + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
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
    // A change of the desktop's files, as the test makes it.
    std::mutex mutex;
    std::condition_variable_any notice;
    bool changed = false;
    FakeEnvironment environment;
    const SystemAccessibilitySettings settings(
        environment.lookup(), SystemAccessibilitySettings::Desktop{desktop.source(), [&](const std::stop_token& stop) {
                                                                     std::unique_lock lock(mutex);
                                                                     if (!notice.wait(lock, stop, [&] { return changed; }))
                                                                         return false;
                                                                     changed = false;
                                                                     return true;
                                                                 }});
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
    {
        std::lock_guard lock(mutex);
        changed = true;
    }
    notice.notify_all();
    EXPECT_TRUE(eventually([&] { return !settings.reduceMotion() && settings.reduceTransparency(); }));
}

// A resting desktop leaves the following thread asleep: no look on a timer. A change of
// kdeglobals or of the dconf database is still taken up.
TEST(SystemAccessibilitySettings, TheFollowingThreadSleepsUntilTheDesktopsSettingsChange) {
    StandInDesktop desktop{fresh()};
    FakeEnvironment environment;
    const std::set<std::string> before = tasks();
    const SystemAccessibilitySettings settings(
        environment.lookup(),
        SystemAccessibilitySettings::Desktop{desktop.source(), DesktopAccessibility::changes(desktop.folder)});
    EXPECT_FALSE(settings.reduceMotion());
    std::set<std::string> following;
    for (const auto& id : tasks())
        if (!before.contains(id)) following.insert(id);
    ASSERT_FALSE(following.empty());

    const long atRest = switches(following);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_LE(switches(following) - atRest, 1) << "woken at rest";

    desktop.writeKdeglobals("[KDE]\nAnimationDurationFactor=0\n");
    EXPECT_TRUE(eventually([&] { return settings.reduceMotion(); })) << "kdeglobals";
    desktop.writeKdeglobals("[KDE]\nAnimationDurationFactor=1\n");
    EXPECT_TRUE(eventually([&] { return !settings.reduceMotion(); })) << "kdeglobals again";
    desktop.gsettings.setValue("org.gnome.desktop.a11y.interface", "high-contrast", "true");
    std::filesystem::create_directories(desktop.folder / "dconf");
    std::ofstream(desktop.folder / "dconf" / "user") << "db";
    EXPECT_TRUE(eventually([&] { return settings.reduceTransparency(); })) << "dconf";
}

// Each change where the desktop keeps the settings ends one wait; other files in the config
// folder do not, and neither does a folder that appears without the settings. The wait is
// stopped when nothing changes.
TEST(SystemAccessibilitySettings, NoticesGsettingsKeyfileAndKdeglobalsBeingRewritten) {
    const std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("kivo-config-changes-" + std::to_string(::getpid()));
    // Waits for one change, at most `limit`; stops the wait after that.
    const auto noticed = [](auto& changes, std::chrono::milliseconds limit) {
        std::promise<bool> answer;
        auto result = answer.get_future();
        std::jthread waiting([&](const std::stop_token& stop) { answer.set_value(changes(stop)); });
        const bool answered = result.wait_for(limit) == std::future_status::ready;
        waiting.request_stop();
        return answered && result.get();
    };
    const auto changed = [&](auto& changes) { return noticed(changes, std::chrono::seconds(5)); };
    const auto unchanged = [&](auto& changes) { return !noticed(changes, std::chrono::milliseconds(200)); };

    for (const bool configExists : {true, false}) {
        SCOPED_TRACE(configExists ? "the config folder exists" : "no config folder yet");
        std::filesystem::remove_all(root);
        const std::filesystem::path config = root / "home" / ".config";
        std::filesystem::create_directories(configExists ? config : root);
        auto changes = DesktopAccessibility::changes(config);
        ASSERT_TRUE(changes);
        EXPECT_TRUE(unchanged(changes));
        if (!configExists) {
            // Made by the first program that stores a setting: waited for all the way down.
            std::filesystem::create_directories(config);
            std::ofstream(config / "mimeapps.list") << "[Default Applications]\n";
            changed(changes);  // the folder's coming may count; what follows must
        }

        std::filesystem::create_directories(config / "glib-2.0" / "settings");
        changed(changes);
        std::ofstream(config / "glib-2.0" / "settings" / "keyfile") << "[org/gnome/desktop/interface]\n";
        EXPECT_TRUE(changed(changes)) << "keyfile";
        std::ofstream(config / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
        EXPECT_TRUE(changed(changes)) << "kdeglobals written";
        EXPECT_TRUE(unchanged(changes)) << "each change ends one wait";
        // Plasma saves into a new file and renames it over the old one.
        std::ofstream(config / "kdeglobals.tmp") << "[KDE]\nAnimationDurationFactor=1\n";
        std::filesystem::rename(config / "kdeglobals.tmp", config / "kdeglobals");
        EXPECT_TRUE(changed(changes)) << "kdeglobals replaced";
        std::ofstream(config / "QtProject.conf") << "[General]\n";
        std::filesystem::create_directories(config / "other-app");
        std::ofstream(config / "other-app" / "settings") << "x";
        EXPECT_TRUE(unchanged(changes)) << "another program's settings";
        // dconf's folder appears with the first setting a desktop stores.
        std::filesystem::create_directories(config / "dconf");
        std::ofstream(config / "dconf" / "user") << "db";
        EXPECT_TRUE(changed(changes)) << "dconf";
        std::filesystem::remove(config / "kdeglobals");
        EXPECT_TRUE(changed(changes)) << "kdeglobals removed";
    }
    std::filesystem::remove_all(root);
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
