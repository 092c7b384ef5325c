#include "Kivo/Settings/AboutSettingsPage.h"
#include "Kivo/Settings/BehaviorSettingsPage.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Memory/MemoryBundle.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Memory/MemoryWorkspace.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <thread>

using namespace kivo;
using Switch = BehaviorSettingsPage::Switch;

TEST(BehaviorSettingsPage, BothWorkingSwitchesStartOnAndWriteTheirKeysAtOnce) {
    MemoryUserDefaults defaults;
    KivoPreferences preferences(defaults, FileFolderAccess::Environment{});
    BehaviorSettingsPage page(preferences);
    EXPECT_TRUE(page.isOn(Switch::prefetchMenus));
    EXPECT_TRUE(page.isOn(Switch::showResultShortcuts));

    QSignalSpy prefetch(&page, &BehaviorSettingsPage::prefetchMenusChanged);
    page.setPrefetchMenus(false);
    EXPECT_EQ(defaults.boolean("prefetchMenus"), false);
    EXPECT_EQ(prefetch.count(), 1);
    page.setPrefetchMenus(true);
    EXPECT_EQ(defaults.boolean("prefetchMenus"), true);

    preferences.setShowResultShortcuts(false);  // from elsewhere: the switch follows
    EXPECT_FALSE(page.isOn(Switch::showResultShortcuts));
    EXPECT_EQ(defaults.boolean("showResultShortcuts"), false);
}

TEST(BehaviorSettingsPage, TheConfirmationSwitchIsAlwaysOffAndCannotBeUsed) {
    MemoryUserDefaults defaults;
    KivoPreferences preferences(defaults, FileFolderAccess::Environment{});
    BehaviorSettingsPage page(preferences);
    EXPECT_FALSE(page.isOn(Switch::confirmSensitive));
    EXPECT_FALSE(BehaviorSettingsPage::isEnabled(Switch::confirmSensitive));
    EXPECT_TRUE(BehaviorSettingsPage::isEnabled(Switch::prefetchMenus));
    EXPECT_EQ(page.confirmHelp(), QStringLiteral("Coming later. These commands remain unavailable."));
    const std::vector<SettingsRow> rows = BehaviorSettingsPage::rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, "Confirm sensitive commands");
    EXPECT_EQ(rows[1].title, "Read menus when apps become active");
    EXPECT_EQ(rows[2].detail, "Display keyboard shortcuts beside matching commands.");
    for (const SettingsRow& row : rows) EXPECT_FALSE(row.showsCaption());
}

TEST(AboutSettingsPage, TheVersionLineFollowsTheBuildInformation) {
    struct Case {
        const char* name;
        DefaultsValue::Dictionary info;
        std::string versionText;
        std::optional<std::string> commit;
    };
    const Case cases[] = {
        {"versionAndCommit", {{"CFBundleShortVersionString", std::string("2.1")}, {"GitCommit", std::string("a1b2c3d")}},
         "Version 2.1", "a1b2c3d"},
        {"unknownCommit", {{"CFBundleShortVersionString", std::string("2.1")}, {"GitCommit", std::string("unknown")}},
         "Version 2.1", std::nullopt},
        {"emptyCommit", {{"CFBundleShortVersionString", std::string("2.1")}, {"GitCommit", std::string()}},
         "Version 2.1", std::nullopt},
        {"noVersion", {{"GitCommit", std::string("a1b2c3d")}}, "Development build", "a1b2c3d"},
        {"versionNotAString", {{"CFBundleShortVersionString", std::int64_t(2)}}, "Development build", std::nullopt},
        {"emptyVersion", {{"CFBundleShortVersionString", std::string()}}, "Version ", std::nullopt},
    };
    MemoryWorkspace workspace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppBuildInfo build = AppBuildInfo::fromBundle(MemoryBundle(c.info));
        EXPECT_EQ(build.commit, c.commit);
        const AboutSettingsPage page(build, {}, workspace);
        EXPECT_EQ(page.versionText(), c.versionText);
        EXPECT_EQ(page.hasCommit(), c.commit.has_value());
    }
}

TEST(AboutSettingsPage, UpdatesAreCheckedOnlyWithAnUpdaterAndBothIssueButtonsOpenTheIssuePage) {
    MemoryWorkspace workspace;
    const AboutSettingsPage without(AppBuildInfo{}, {}, workspace);
    EXPECT_FALSE(without.canCheckForUpdates());
    without.checkForUpdates();  // disabled: nothing to call, nothing breaks

    int checks = 0;
    AboutSettingsPage with(AppBuildInfo{}, [&] { ++checks; }, workspace);
    EXPECT_TRUE(with.canCheckForUpdates());
    with.checkForUpdates();
    EXPECT_EQ(checks, 1);

    with.reportBug();
    with.requestFeature();
    ASSERT_EQ(workspace.opened().size(), 2u);
    EXPECT_EQ(workspace.opened()[0], AboutSettingsPage::newIssueURL());
    EXPECT_EQ(workspace.opened()[1], AboutSettingsPage::newIssueURL());
    EXPECT_EQ(AboutSettingsPage::newIssueURL().scheme(), "https");
    EXPECT_EQ(with.openFailure(), "");
}

TEST(AboutSettingsPage, AnIssuePageThatDoesNotOpenSaysWhyUntilTheNextPress) {
    MemoryWorkspace workspace;
    AboutSettingsPage page(AppBuildInfo{}, {}, workspace);
    QSignalSpy changes(&page, &AboutSettingsPage::openFailureChanged);
    workspace.failOpening(AboutSettingsPage::newIssueURL(), "no web browser was found");
    page.reportBug();
    EXPECT_EQ(page.openFailure(), "The issue page did not open: no web browser was found");
    page.requestFeature();
    EXPECT_EQ(page.openFailure(), "The issue page did not open: no web browser was found");
    EXPECT_EQ(changes.count(), 3) << "cleared by the press, told again by its answer";

    // A workspace that answers from another thread: the page hears it on its own.
    class ElsewhereWorkspace final : public Workspace {
    public:
        std::vector<RunningApplication> runningApplications() const override { return {}; }
        std::optional<RunningApplication> frontmostApplication() const override { return std::nullopt; }
        void openApplication(const Url&, const OpenConfiguration&, OpenApplicationCompletion) override {}
        void open(const Url&, OpenCompletion done) override {
            std::thread([done] { done(std::string("it does not exist")); }).join();
        }
        void activateFileViewerSelecting(const std::vector<Url>&, OpenCompletion) override {}
    } elsewhere;
    AboutSettingsPage answeredElsewhere(AppBuildInfo{}, {}, elsewhere);
    answeredElsewhere.reportBug();
    EXPECT_EQ(answeredElsewhere.openFailure(), "") << "not before the main thread has it";
    QCoreApplication::processEvents();
    EXPECT_EQ(answeredElsewhere.openFailure(), "The issue page did not open: it does not exist");
}
