/*
 * Pins down the fixed tables Catalog serves: the system settings panes, the quick actions and the
 * app hint table. The tests check sizes and unique ids, the shape of every row, some rows in full,
 * the one settings title that depends on the system version, and how folder actions resolve
 * against a home path or a user's folders.
 */
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/Memory/MemoryUserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace kivo;
using Kind = Command::Kind;
using Target = Command::Target;

namespace {

// Each settings row's url is this scheme followed directly by its pane id.
constexpr std::string_view settingsScheme = "x-apple.systempreferences:";
// The index of the pane whose title depends on the version; the tests rely on the table order
// staying put.
constexpr std::size_t menuBarRow = 19;

// Throws rather than returning nothing, so looking up an absent id fails the test with the id in
// the message.
const Command& find(const std::vector<Command>& commands, std::string_view id) {
    for (const auto& command : commands) {
        if (command.id() == id) return command;
    }
    throw std::runtime_error("no command " + std::string(id));
}

// Strips "setting."; on privacy rows the "?anchor" suffix stays, just as it does in the url.
std::string paneID(const Command& setting) { return setting.id().substr(std::string_view("setting.").size()); }

} // namespace

// The counts are exact, so any added or removed row fails here until the number is updated.
TEST(Catalog, TablesHaveTheirSizes) {
    EXPECT_EQ(Catalog::settings().size(), 47u);
    EXPECT_EQ(Catalog::actions("/home/tester").size(), 22u);
    EXPECT_EQ(Catalog::appHints().size(), 25u);
}

// Settings and actions sit side by side in the system index, so ids must be unique across both; a
// false insert result marks a repeat.
TEST(Catalog, IdsAreUniqueAcrossSettingsAndActions) {
    std::set<std::string> seen;
    const auto actions = Catalog::actions("/home/tester");
    for (const auto* table : {&Catalog::settings(), &actions}) {
        for (const auto& command : *table) {
            EXPECT_TRUE(seen.insert(command.id()).second) << command.id();
        }
    }
}

// No setting has a detail, shortcut or file detail, and each one opens a url.
TEST(Catalog, EverySettingOpensItsPaneDeepLink) {
    for (const auto& setting : Catalog::settings()) {
        SCOPED_TRACE(setting.id());
        ASSERT_TRUE(setting.id().starts_with("setting."));
        EXPECT_EQ(setting.kind(), Kind::setting);
        EXPECT_FALSE(setting.title().empty());
        EXPECT_FALSE(setting.hint().empty());
        EXPECT_EQ(setting.detail(), "");
        EXPECT_EQ(setting.shortcut(), "");
        EXPECT_EQ(setting.fileDetail(), std::nullopt);
        const auto* target = setting.target().getIf<Target::Url>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->url.string(), std::string(settingsScheme) + paneID(setting));
    }
}

TEST(Catalog, SettingsSpotRows) {
    const auto& settings = Catalog::settings();
    // The first row is compared in full as a Command, which checks every member at once.
    EXPECT_EQ(settings.front(),
              Command("setting.com.apple.wifi-settings-extension", "Wi-Fi", Kind::setting,
                      "Join or forget wireless networks, turn Wi-Fi on or off", "", "",
                      Target::url(*Url::parse("x-apple.systempreferences:com.apple.wifi-settings-extension")),
                      std::nullopt));
    EXPECT_EQ(settings.back().id(), "setting.com.apple.HeadphoneSettings");
    EXPECT_EQ(settings.back().title(), "Headphones");
    EXPECT_EQ(settings.back().hint(), "AirPods and Beats settings, noise cancellation");
    EXPECT_EQ(settings[menuBarRow].id(), "setting.com.apple.ControlCenter-Settings.extension");
    EXPECT_EQ(settings[menuBarRow].hint(),
              "Hide or show the menu bar, menu bar icons, battery percentage, clock options, Control Center");
}

// The title changes at major version 26: 25.99 still gives "Control Center" and 26.0 gives "Menu
// Bar".
TEST(Catalog, MenuBarPaneTitleFollowsTheSystemVersion) {
    struct Row {
        const char* name;
        SystemVersion version;
        const char* title;
    };
    const Row rows[] = {
        {"older", {15, 7}, "Control Center"},
        {"lastBefore", {25, 99}, "Control Center"},
        {"first", {26, 0}, "Menu Bar"},
        {"later", {27, 1}, "Menu Bar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Catalog::menuBarPaneTitle(row.version), row.title);
        EXPECT_EQ(Catalog::settings(row.version)[menuBarRow].title(), row.title);
    }
}

// Only the row at menuBarRow changes title between the two versions; ids, targets and hints are
// the same.
TEST(Catalog, OnlyTheMenuBarTitleDiffersBetweenVersions) {
    const auto older = Catalog::settings(SystemVersion{15, 0});
    const auto newer = Catalog::settings(SystemVersion{26, 0});
    ASSERT_EQ(older.size(), newer.size());
    for (std::size_t i = 0; i < older.size(); ++i) {
        SCOPED_TRACE(older[i].id());
        EXPECT_EQ(older[i].id(), newer[i].id());
        EXPECT_EQ(older[i].target(), newer[i].target());
        EXPECT_EQ(older[i].hint(), newer[i].hint());
        EXPECT_EQ(older[i].title() == newer[i].title(), i != menuBarRow);
    }
}

// The no-argument forms use the running system's version, so the "Menu Bar" check expects the test
// machine to be on version 26 or later.
TEST(Catalog, ProcessTablesUseTheRunningSystem) {
    EXPECT_EQ(Catalog::menuBarPaneTitle(), "Menu Bar");
    EXPECT_EQ(Catalog::settings(), Catalog::settings(SystemVersion::current()));
}

// The privacy pane has one row without a query and one row per anchor, with the anchor as the url
// query and "?anchor" in the id. Counting ids that contain '?' shows that no other row has a
// query.
TEST(Catalog, PrivacyRowsAreSeparateCommandsOfOnePane) {
    const std::string pane = "com.apple.settings.PrivacySecurity.extension";
    const auto& settings = Catalog::settings();
    EXPECT_EQ(find(settings, "setting." + pane).target().getIf<Target::Url>()->url.query(), std::nullopt);

    const char* anchors[] = {"Privacy_LocationServices", "Privacy_Camera", "Privacy_Microphone",
                             "Privacy_ScreenCapture", "Privacy_AllFiles", "Privacy_Accessibility"};
    std::size_t withQuery = 0;
    for (const auto& setting : settings) {
        if (setting.id().find('?') != std::string::npos) ++withQuery;
    }
    EXPECT_EQ(withQuery, std::size(anchors));
    for (const char* anchor : anchors) {
        SCOPED_TRACE(anchor);
        const auto& row = find(settings, "setting." + pane + "?" + anchor);
        const auto& url = row.target().getIf<Target::Url>()->url;
        EXPECT_EQ(url.query(), anchor);
        EXPECT_EQ(url.resourceSpecifier(), pane + "?" + anchor);
    }
    EXPECT_EQ(find(settings, "setting." + pane + "?Privacy_Camera").title(), "Camera Access");
}

// An action's id is "action." plus its title, except for the last row, whose id is
// "action.applications".
TEST(Catalog, ActionIdsAreTheirTitlesExceptApplications) {
    const auto actions = Catalog::actions("/home/tester");
    for (const auto& action : actions) {
        SCOPED_TRACE(action.id());
        EXPECT_EQ(action.kind(), Kind::action);
        EXPECT_FALSE(action.hint().empty());
        EXPECT_EQ(action.detail(), "");
        EXPECT_EQ(action.shortcut(), "");
        EXPECT_EQ(action.fileDetail(), std::nullopt);
        EXPECT_EQ(action.id() == "action." + action.title(), action.id() != "action.applications");
    }
    const auto& last = actions.back();
    EXPECT_EQ(last.id(), "action.applications");
    EXPECT_EQ(last.title(), "Open Applications Folder");
    EXPECT_EQ(last.hint(), "The folder with all installed apps");
    EXPECT_EQ(last.target(), Target::url(Url::fileURL("/Applications", true)));
}

// Besides the full first row, these rows cover each kind of target: a shell command, action
// definitions with parameters, and the stop-keeping-awake target.
TEST(Catalog, ActionTargets) {
    const auto actions = Catalog::actions("/home/tester");
    EXPECT_EQ(actions.front(),
              Command("action.Lock Screen", "Lock Screen", Kind::action,
                      "Lock the Mac now and show the login window, so that a password is needed to come back", "",
                      "", Target::lockScreen(), std::nullopt));
    struct Row {
        const char* id;
        Target target;
    };
    const Row rows[] = {
        {"action.Toggle Mute",
         Target::shell("osascript -e 'set volume output muted not (output muted of (get volume settings))'")},
        {"action.Keep Awake", Target::definition(ActionDefinition::keepAwake(AwakeScope::macAndDisplay))},
        {"action.Keep Mac Awake, Let Display Sleep",
         Target::definition(ActionDefinition::keepAwake(AwakeScope::mac))},
        {"action.Stop Keeping Awake", Target::stopKeepingAwake()},
        {"action.Set Input Volume", Target::definition(ActionDefinition::setVolume(VolumeChannel::input))},
        {"action.Screenshot Window to Clipboard",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::clipboard))},
        {"action.Save Screenshot of Screen",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::screen, ScreenshotDestination::file))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(find(actions, row.id).target(), row.target);
    }
}

// A home path with a space shows that the url percent-encodes it and ends folders with '/', while
// path() returns the decoded path without the slash.
TEST(Catalog, FolderActionsPointIntoTheGivenHome) {
    struct Row {
        const char* id;
        const char* url;
    };
    const Row rows[] = {
        {"action.Open Downloads", "file:///Users/Jane%20Doe/Downloads/"},
        {"action.Open Documents", "file:///Users/Jane%20Doe/Documents/"},
        {"action.Open Desktop Folder", "file:///Users/Jane%20Doe/Desktop/"},
        {"action.Open Home Folder", "file:///Users/Jane%20Doe/"},
    };
    const auto actions = Catalog::actions("/Users/Jane Doe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto* target = find(actions, row.id).target().getIf<Target::Url>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->url.string(), row.url);
    }
    EXPECT_EQ(find(actions, "action.Open Downloads").target().getIf<Target::Url>()->url.path(),
              "/Users/Jane Doe/Downloads");
}

TEST(Catalog, ActionsOpenPlacesInTheUsersHome) {
    MemoryUserFolders user(std::filesystem::path("/home/tester"));
    // The UserFolders overload must match passing the home path as a string.
    const auto actions = Catalog::actions(user);
    EXPECT_EQ(actions, Catalog::actions("/home/tester"));
    EXPECT_EQ(find(actions, "action.Open Downloads").target().getIf<Target::Url>()->url.path(), "/home/tester/Downloads");

    // No known home keeps the actions, each place then relative to nothing.
    user.setHome(std::nullopt);
    EXPECT_EQ(Catalog::actions(user), Catalog::actions(""));
}

// The lookup is exact: another case, a trailing space, an extension or an empty name each give
// nothing.
TEST(Catalog, AppHintsMatchTheDisplayNameExactly) {
    EXPECT_EQ(Catalog::appHint("Preview"),
              "View and annotate images and PDF files, sign a PDF, resize or crop a picture");
    EXPECT_EQ(Catalog::appHint("About This Mac"), "Mac model, chip, memory, serial number, macOS version");
    EXPECT_EQ(Catalog::appHint("Time Machine"), "Browse and restore backups");
    for (const char* name : {"preview", "PREVIEW", "Preview ", "Preview.app", ""}) {
        EXPECT_EQ(Catalog::appHint(name), std::nullopt) << '"' << name << '"';
    }
}
