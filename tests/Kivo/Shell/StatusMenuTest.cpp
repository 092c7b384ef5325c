/*
 * Checks how the status menu's items follow from whether an updater exists and whether a version
 * title is known, and how StatusItem turns those items into a Qt menu with shortcuts, callbacks
 * and an optional tray icon. StatusMenu::items and versionTitle are checked as pure functions.
 * AppBuildInfo::fromBundle is fed MemoryBundle dictionaries to show which version and commit
 * values survive. StatusItem is built from a bundle, a shortcut label and two flags, and later
 * calls (setShortcutLabel, refreshVersionTitle) rewrite its existing actions. The helpers reduce
 * results to plain vectors so each expectation is a single equality.
 */
#include "Kivo/Shell/StatusItem.h"
#include "Kivo/Shell/StatusMenu.h"
#include "Platform/KeyCodes.h"
#include "Platform/Memory/MemoryBundle.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QMenu>
#include <gtest/gtest.h>

#include <map>

namespace kivo {
namespace {

using Role = StatusMenuItem::Role;

// The default dictionary gives version 1.4 and commit a1b2c3, so a StatusItem built from it shows
// "Kivo 1.4 (a1b2c3)" as its version line. Passing an empty dictionary yields no version and so no
// version line.
MemoryBundle bundle(DefaultsValue::Dictionary info = {{"CFBundleShortVersionString", "1.4"},
                                                      {"GitCommit", "a1b2c3"}}) {
    return MemoryBundle(std::move(info));
}

// Reduces items to their roles, so a test can check which items appear and in what order without
// restating their texts.
std::vector<Role> roles(const std::vector<StatusMenuItem>& items) {
    std::vector<Role> result;
    for (const auto& item : items) result.push_back(item.role);
    return result;
}

// A separator is written as "---" so the expected list shows where the separator sits among the
// titles.
std::vector<std::string> titles(const QMenu& menu) {
    std::vector<std::string> result;
    for (const QAction* action : menu.actions()) result.push_back(action->isSeparator() ? "---" : action->text().toStdString());
    return result;
}

TEST(StatusMenuTest, ItemsFollowTheUpdaterAndTheVersion) {
    // hasUpdater decides whether checkForUpdates appears, and a missing version drops only the
    // version line; the separator stays before quit in every row.
    const struct {
        const char* name;
        bool hasUpdater;
        std::optional<std::string> version;
        std::vector<Role> roles;
    } rows[] = {
        {"UpdaterAndVersion", true, "Kivo 1.4",
         {Role::showLauncher, Role::settings, Role::checkForUpdates, Role::separator, Role::version, Role::quit}},
        {"NoUpdater", false, "Kivo 1.4", {Role::showLauncher, Role::settings, Role::separator, Role::version, Role::quit}},
        {"NoVersion", true, std::nullopt,
         {Role::showLauncher, Role::settings, Role::checkForUpdates, Role::separator, Role::quit}},
    };
    for (const auto& row : rows) {
        // Names the failing row in the output, since all rows share one test.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(roles(StatusMenu::items("⌘Space", row.hasUpdater, row.version)), row.roles);
    }
}

TEST(StatusMenuTest, ItemsCarryTheirTextsKeysAndState) {
    // Each expected item lists role, title, optional key and enabled flag: the shortcut label is
    // put in parentheses in the first title, and only the version line is disabled.
    const std::vector<StatusMenuItem> items = StatusMenu::items("⌥K", true, "Kivo 1.4 (a1b2c3)");
    const std::vector<StatusMenuItem> expected{
        {Role::showLauncher, "Show Kivo (⌥K)", std::nullopt, true},
        {Role::settings, "Settings", MenuKey{',', keycodes::cmdKey}, true},
        {Role::checkForUpdates, "Check for Updates\u2026", std::nullopt, true},
        {Role::separator, "", std::nullopt, true},
        {Role::version, "Kivo 1.4 (a1b2c3)", std::nullopt, false},
        {Role::quit, "Quit Kivo", MenuKey{'q', keycodes::cmdKey}, true},
    };
    EXPECT_EQ(items, expected);
}

TEST(StatusMenuTest, VersionTitleAddsTheCommitOnlyWhenKnown) {
    // Without a commit the title has no parenthesised part at all.
    EXPECT_EQ(StatusMenu::versionTitle("1.4", "a1b2c3"), "Kivo 1.4 (a1b2c3)");
    EXPECT_EQ(StatusMenu::versionTitle("1.4", std::nullopt), "Kivo 1.4");
}

// An empty commit and the literal "unknown" both become nullopt, and a version stored as a number
// rather than a string is dropped like a missing one.
TEST(StatusMenuTest, BuildInfoDropsEmptyAndUnknownCommits) {
    const struct {
        const char* name;
        DefaultsValue::Dictionary info;
        AppBuildInfo expected;
    } rows[] = {
        {"VersionAndCommit", {{"CFBundleShortVersionString", "1.4"}, {"GitCommit", "a1b2c3"}}, {"1.4", "a1b2c3"}},
        {"EmptyCommit", {{"CFBundleShortVersionString", "1.4"}, {"GitCommit", ""}}, {"1.4", std::nullopt}},
        {"UnknownCommit", {{"CFBundleShortVersionString", "1.4"}, {"GitCommit", "unknown"}}, {"1.4", std::nullopt}},
        {"NothingAtAll", {}, {std::nullopt, std::nullopt}},
        {"VersionOfAnotherType", {{"CFBundleShortVersionString", 14}}, {std::nullopt, std::nullopt}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AppBuildInfo::fromBundle(MemoryBundle(row.info)), row.expected);
    }
}

TEST(StatusItemTest, MenuShowsTheItemsWithKeysAndADisabledVersionLine) {
    // The third argument turns the update item on and the fourth asks for no tray, going by the
    // tests below.
    StatusItem item(bundle(), "⌘Space", true, false);
    EXPECT_EQ(titles(item.menu()), (std::vector<std::string>{"Show Kivo (⌘Space)", "Settings", "Check for Updates…",
                                                             "---", "Kivo 1.4 (a1b2c3)", "Quit Kivo"}));
    // The menu key built with cmdKey becomes Qt::CTRL, which Qt shows as Command on macOS.
    EXPECT_EQ(item.action(Role::settings)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item.action(Role::quit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // showLauncher carries no MenuKey, so its action has no shortcut even though its title names
    // one.
    EXPECT_TRUE(item.action(Role::showLauncher)->shortcut().isEmpty());
    EXPECT_FALSE(item.action(Role::version)->isEnabled());
}

TEST(StatusItemTest, WithoutUpdaterOrVersionThoseItemsAreMissing) {
    // An empty bundle has no version, so the version line is left out along with the update item.
    StatusItem item(bundle({}), "⌘Space", false, false);
    EXPECT_EQ(titles(item.menu()), (std::vector<std::string>{"Show Kivo (⌘Space)", "Settings", "---", "Quit Kivo"}));
    EXPECT_EQ(item.action(Role::checkForUpdates), nullptr);
    EXPECT_EQ(item.action(Role::version), nullptr);
    // The version task then finds no line to write.
    item.refreshVersionTitle({"2.0", std::nullopt});
    // Refreshing when no version line exists adds no action; the menu keeps its four entries.
    EXPECT_EQ(item.menu().actions().size(), 4);
}

TEST(StatusItemTest, EachActionCallsItsOwnCallback) {
    StatusItem item(bundle(), "⌘Space", true, false);
    // Comparing the whole map after each trigger proves exactly one callback ran, exactly once.
    std::map<std::string, int> calls;
    item.onShowLauncher = [&] { ++calls["show"]; };
    item.onSettings = [&] { ++calls["settings"]; };
    item.onCheckForUpdates = [&] { ++calls["updates"]; };
    item.onQuit = [&] { ++calls["quit"]; };

    const std::pair<Role, std::string> rows[] = {
        {Role::showLauncher, "show"}, {Role::settings, "settings"}, {Role::checkForUpdates, "updates"}, {Role::quit, "quit"}};
    for (const auto& [role, name] : rows) {
        SCOPED_TRACE(name);
        calls.clear();
        item.action(role)->trigger();
        EXPECT_EQ(calls, (std::map<std::string, int>{{name, 1}}));
    }
    calls.clear();
    // The disabled version line has no callback, so triggering it changes nothing.
    item.action(Role::version)->trigger();
    EXPECT_TRUE(calls.empty());
}

TEST(StatusItemTest, FirstItemFollowsTheLauncherShortcutLabel) {
    StatusItem item(bundle(), "⌘Space", false, false);
    // The label change rewrites the first action's text; the next check shows that same action is
    // still first in the menu.
    item.setShortcutLabel("⌃⌥K");
    EXPECT_EQ(item.action(Role::showLauncher)->text().toStdString(), "Show Kivo (⌃⌥K)");
    EXPECT_EQ(item.menu().actions().front(), item.action(Role::showLauncher));
}

TEST(StatusItemTest, VersionLineIsWrittenAgainFromTheBuildInfo) {
    // This bundle has a version but no commit, so the line starts as "Kivo 1.4".
    StatusItem item(bundle({{"CFBundleShortVersionString", "1.4"}}), "⌘Space", false, false);
    EXPECT_EQ(item.action(Role::version)->text().toStdString(), "Kivo 1.4");
    item.refreshVersionTitle({"1.5", "ffee00"});
    EXPECT_EQ(item.action(Role::version)->text().toStdString(), "Kivo 1.5 (ffee00)");
    // A build info without a version leaves the line as it is.
    item.refreshVersionTitle({std::nullopt, "ffee00"});
    EXPECT_EQ(item.action(Role::version)->text().toStdString(), "Kivo 1.5 (ffee00)");
}

TEST(StatusItemTest, TrayExistsOnlyWhereTheDesktopHasOne) {
    // The fourth constructor argument decides whether a tray icon is made; when it is, the tray's
    // context menu is the very menu the item owns.
    StatusItem none(bundle(), "⌘Space", false, false);
    EXPECT_EQ(none.trayIcon(), nullptr);

    StatusItem tray(bundle(), "⌘Space", false, true);
    ASSERT_NE(tray.trayIcon(), nullptr);
    EXPECT_EQ(tray.trayIcon()->contextMenu(), &tray.menu());
    EXPECT_EQ(tray.trayIcon()->toolTip().toStdString(), "Kivo");
    // Without its own image the tray still gets one, or it could not be shown at all.
    EXPECT_FALSE(tray.trayIcon()->icon().isNull());
}

TEST(StatusItemTest, TrayShowsTheBundleImageAsAMask) {
    // Writes an 18×18 black PNG into a temporary folder and registers it in the bundle under the
    // resource name the tray looks up.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("KivoMenuBarTemplate.png"));
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(file));
    // The second MemoryBundle argument maps resource names to file paths.
    MemoryBundle withImage({}, {{"KivoMenuBarTemplate.png", file.toStdString()}});

    StatusItem item(withImage, "⌘Space", false, true);
    ASSERT_NE(item.trayIcon(), nullptr);
    // The icon made from the bundle image is marked as a mask, so the desktop may tint it.
    EXPECT_TRUE(item.trayIcon()->icon().isMask());
}

} // namespace
} // namespace kivo
