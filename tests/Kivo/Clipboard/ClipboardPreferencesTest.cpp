#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

constexpr std::int64_t MiB = 1'048'576;

TEST(ClipboardPreferences, FreshDefaultsGiveTheDocumentedSettingsAndLimits) {
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    EXPECT_FALSE(preferences.isEnabled());
    EXPECT_TRUE(preferences.saveText());
    EXPECT_TRUE(preferences.saveImages());
    EXPECT_TRUE(preferences.saveFiles());
    EXPECT_EQ(preferences.retentionDays(), 30);
    EXPECT_EQ(preferences.storageMB(), 256);
    EXPECT_EQ(preferences.separator(), "\n");
    EXPECT_TRUE(preferences.forgetsTokens());
    for (const char* id : {"com.1password.1password", "com.agilebits.onepassword7", "com.apple.Passwords",
                           "com.apple.keychainaccess", "com.bitwarden.desktop", "keepassxc", "org.keepassxc.KeePassXC",
                           "1password", "bitwarden", "seahorse", "org.gnome.World.Secrets"})
        EXPECT_TRUE(preferences.excludedApps().contains(id)) << id;
    EXPECT_EQ(preferences.limits(), (ClipboardLimits{30, 268'435'456, 10000, std::chrono::duration<double>(3600)}));
    EXPECT_TRUE(defaults.keys().empty()) << "reading writes nothing back";
}

// Recording is chosen when the settings hold the switch; lost settings hold nothing.
TEST(ClipboardPreferences, RecordingIsChosenOnlyByAStoredSwitchOrAnAssignment) {
    for (const auto& [stored, chosen] : std::vector<std::pair<std::optional<DefaultsValue>, bool>>{
             {std::nullopt, false}, {DefaultsValue(false), true}, {DefaultsValue(true), true},
             {DefaultsValue(std::string("yes")), false}}) {
        MemoryUserDefaults defaults;
        if (stored) defaults.set("clipboard.enabled", *stored);
        EXPECT_EQ(ClipboardPreferences(defaults).hasChosenRecording(), chosen);
    }
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    QSignalSpy chosen(&preferences, &ClipboardPreferences::hasChosenRecordingChanged);
    preferences.setEnabled(false);
    EXPECT_TRUE(preferences.hasChosenRecording());
    preferences.setEnabled(true);
    EXPECT_EQ(chosen.count(), 1);
}

TEST(ClipboardPreferences, StoredValuesAreReadByTypeAndLimitsAreClamped) {
    struct Case {
        const char* name;
        DefaultsValue::Dictionary stored;
        std::function<void(const ClipboardPreferences&)> check;
    };
    const std::vector<Case> cases{
        {"zero days keeps the value, limits take one", {{"clipboard.days", 0}},
         [](auto& p) { EXPECT_EQ(p.retentionDays(), 0); EXPECT_EQ(p.limits().retentionDays, 1); }},
        {"negative days", {{"clipboard.days", -5}}, [](auto& p) { EXPECT_EQ(p.limits().retentionDays, 1); }},
        {"a century of days is the most", {{"clipboard.days", 1'000'000}},
         [](auto& p) { EXPECT_EQ(p.retentionDays(), 1'000'000); EXPECT_EQ(p.limits().retentionDays, 36'500); }},
        {"one megabyte gives sixteen", {{"clipboard.megabytes", 1}}, [](auto& p) { EXPECT_EQ(p.limits().bytes, 16 * MiB); }},
        {"largest storage that fits", {{"clipboard.megabytes", (std::int64_t{1} << 43) - 1}},
         [](auto& p) { EXPECT_EQ(p.limits().bytes, ((std::int64_t{1} << 43) - 1) * MiB); }},
        {"storage past 64 bits is clamped, stored value kept", {{"clipboard.megabytes", std::int64_t{1} << 50}},
         [](auto& p) {
             EXPECT_EQ(p.storageMB(), std::int64_t{1} << 50);
             EXPECT_EQ(p.limits().bytes, ((std::int64_t{1} << 43) - 1) * MiB);
         }},
        {"text stored as a string reads as the default", {{"clipboard.text", "no"}}, [](auto& p) { EXPECT_TRUE(p.saveText()); }},
        {"days stored as a real reads as the default", {{"clipboard.days", 2.5}}, [](auto& p) { EXPECT_EQ(p.retentionDays(), 30); }},
        {"empty exclusion list stays empty", {{"clipboard.excludedApps", DefaultsValue::Dictionary{}}},
         [](auto& p) { EXPECT_TRUE(p.excludedApps().empty()); }},
        {"one non-string name restores the whole default list",
         {{"clipboard.excludedApps", DefaultsValue::Dictionary{{"a.b", "A"}, {"c.d", 4}}}},
         [](auto& p) { EXPECT_EQ(p.excludedApps(), ClipboardPreferences::defaultExcludedApps()); }},
        {"exclusion list that is not a dictionary", {{"clipboard.excludedApps", "com.x"}},
         [](auto& p) { EXPECT_EQ(p.excludedApps(), ClipboardPreferences::defaultExcludedApps()); }},
        {"a stored list is taken as it is", {{"clipboard.excludedApps", DefaultsValue::Dictionary{{"a.b", "A"}}}},
         [](auto& p) { EXPECT_EQ(p.excludedApps(), (ClipboardPreferences::AppMap{{"a.b", "A"}})); }},
        {"tokens kept", {{"clipboard.forgetTokens", false}}, [](auto& p) { EXPECT_FALSE(p.limits().tokenLifetime); }},
        {"separator", {{"clipboard.separator", " | "}}, [](auto& p) { EXPECT_EQ(p.separator(), " | "); }},
        {"enabled", {{"clipboard.enabled", true}}, [](auto& p) { EXPECT_TRUE(p.isEnabled()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryUserDefaults defaults(c.stored);
        ClipboardPreferences preferences(defaults);
        c.check(preferences);
    }
}

TEST(ClipboardPreferences, EveryAssignmentWritesItsKeyAndCallsOnChangeOnceButNotifiesOnlyChanges) {
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences(defaults);
    int changes = 0;
    preferences.onChange = [&] {
        ++changes;
        EXPECT_TRUE(defaults.get("clipboard.enabled")) << "written before the listener runs";
    };
    QSignalSpy enabledSpy(&preferences, &ClipboardPreferences::isEnabledChanged);

    preferences.setEnabled(false);  // the value it already has
    EXPECT_EQ(defaults.boolean("clipboard.enabled"), false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(enabledSpy.count(), 0);

    preferences.setEnabled(true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(enabledSpy.count(), 1);

    preferences.setRetentionDays(7);
    preferences.setStorageMB(512);
    preferences.setSeparator(", ");
    preferences.setForgetsTokens(false);
    preferences.setSaveText(false);
    preferences.setSaveImages(false);
    preferences.setSaveFiles(false);
    preferences.setExcludedApps({{"x.y", "Y"}});
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(defaults.integer("clipboard.days"), 7);
    EXPECT_EQ(defaults.integer("clipboard.megabytes"), 512);
    EXPECT_EQ(defaults.string("clipboard.separator"), ", ");
    EXPECT_EQ(defaults.boolean("clipboard.forgetTokens"), false);
    EXPECT_EQ(defaults.boolean("clipboard.text"), false);
    EXPECT_EQ(defaults.boolean("clipboard.images"), false);
    EXPECT_EQ(defaults.boolean("clipboard.files"), false);
    EXPECT_EQ(defaults.dictionary("clipboard.excludedApps"), (DefaultsValue::Dictionary{{"x.y", "Y"}}));

    ClipboardPreferences reread(defaults);
    EXPECT_EQ(reread.retentionDays(), 7);
    EXPECT_EQ(reread.excludedApps(), (ClipboardPreferences::AppMap{{"x.y", "Y"}}));
    EXPECT_FALSE(reread.saveFiles());
}

} // namespace
