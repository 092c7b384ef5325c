/*
 * Tests AppScan's search for installed apps, and the system CommandIndex built on it, against a
 * temporary tree of fake bundles rather than the real system places. AppTree writes the tree,
 * returns SystemSources that point into it, and predicts the app commands a scan should return.
 * The titles and ids helpers reduce command lists to strings, so a mismatch prints as a readable
 * list. Other tests cover desktop entries from an in-memory source, hint words from Info.plist or
 * desktop categories, the scan depth, and the default sources built from user folders.
 */
#include "KivoCore/Catalog/AppScan.h"

#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "Platform/Memory/MemoryDesktopApplications.h"
#include "Platform/Memory/MemoryUserFolders.h"
#include "tests/fixtures/FakeAppBundles.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace kivo;
using kivo::test::FakeApp;
using kivo::test::TempFolder;

namespace {

// Wraps a single command element in a scripting definition, with the description "Does <name>"
// built from the name.
std::string simpleCommand(const std::string& name, const std::string& code) {
    return kivo::test::scriptingDefinition(R"(<command name=")" + name + R"(" code=")" + code +
                                           R"(" description="Does )" + name + R"("/>)");
}

// An installation in miniature: three system-like roots, a missing one and a home folder, holding
// every case the scan must tell apart. System Events and the file viewer live outside the roots.
class AppTree {
public:
    // All bundles are written first; then Applications/Linked is made a symlink to Elsewhere, so
    // Omega.app can only be reached through a link, and no expected list includes it.
    AppTree() {
        // Each entry is a case to decide: a hidden name and a hidden folder, an .App extension, a
        // bundle with no identifier (Beta), an app inside another bundle (Helper), a two-level
        // vendor folder (Gamma), and home copies that repeat a title (Zed, Kivo) or differ only in
        // case (Mail).
        const FakeApp apps[] = {
            FakeApp("Applications/Zed.app", "com.example.zed").withCategory("public.app-category.developer-tools"),
            FakeApp("Applications/alpha.app", "com.example.alpha")
                .withCategory("public.app-category.productivity")
                .withDefinition(simpleCommand("tidy", "alphtidy"))
                .inBinaryFormat(),
            FakeApp("Applications/Notes.app", "com.example.notes").withDefinition(simpleCommand("sync", "notesync")),
            FakeApp("Applications/Preview.app", "com.example.preview").withCategory("public.app-category.photography"),
            FakeApp("Applications/mail.app", "com.example.lowermail"),
            FakeApp("Applications/Kivo.app", "com.example.kivo"),
            FakeApp("Applications/.Hidden.app", "com.example.hidden"),
            FakeApp("Applications/.Private/Secret.app", "com.example.secret"),
            FakeApp("Applications/Odd.App", "com.example.odd"),
            FakeApp("Applications/Vendor/Beta.app"),
            FakeApp("Applications/Vendor/Suite.app", "com.example.suite"),
            FakeApp("Applications/Vendor/Suite.app/Contents/Applications/Helper.app", "com.example.helper"),
            FakeApp("Applications/Vendor/Deep/Gamma.app", "com.example.gamma"),
            FakeApp("Elsewhere/Omega.app", "com.example.omega"),
            FakeApp("System/Applications/Utilities/Terminal.app", "com.example.terminal")
                .withCategory("public.app-category.developer-tools"),
            FakeApp("Home/Applications/Zed.app", "com.example.zed.copy").withCategory("public.app-category.games"),
            FakeApp("Home/Applications/Mail.app", "com.example.mail"),
            FakeApp("Home/Applications/Kivo.app", "com.example.kivo"),
            FakeApp("CoreServices/System Events.app", "com.apple.systemevents")
                .withDefinition(kivo::test::systemEventsDefinition()),
        };
        for (const auto& app : apps) app.write(root());
        std::filesystem::create_directory_symlink(root() / "Elsewhere", root() / "Applications/Linked");
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    std::string path(const std::string& relative) const { return (root() / relative).string(); }
    Url url(const std::string& relative) const { return Url::fileURL(path(relative), true); }

    // In field order: the application folders, the always-offered apps, the scriptable system
    // apps, the home folder, then desktopApplications and one more pointer. Missing does not exist
    // on disk, and Utilities is also a child of System/Applications, so Terminal can be reached
    // from two roots yet is expected only once.
    SystemSources sources() const {
        return SystemSources{
            {url("Applications"), url("System/Applications"), url("System/Applications/Utilities"), url("Missing"),
             url("Home/Applications")},
            {url("CoreServices/Finder.app")},  // never written: offered without looking
            {url("CoreServices/System Events.app")},
            path("Home"),
            nullptr,
            nullptr,
        };
    }

    // An app command's id is "app." plus the bundle's file path; it has empty detail and shortcut,
    // and it targets the bundle as a directory url.
    Command app(const std::string& relative, const std::string& title, const std::string& hint) const {
        return Command("app." + path(relative), title, Command::Kind::app, hint, "", "",
                       Command::Target::app(url(relative)), std::nullopt);
    }

    // Sorted by title ignoring case. Gamma, Helper, Omega, Secret, the hidden and .App bundles,
    // the home Zed copy and both Kivo bundles are absent. The hint comes from Catalog's name table
    // when the name is in it (Terminal's category is ignored), else from the category words, else
    // it is empty.
    std::vector<Command> expectedApps() const {
        return {
            app("Applications/alpha.app", "alpha", "productivity"),
            app("Applications/Vendor/Beta.app", "Beta", ""),
            app("CoreServices/Finder.app", "Finder", *Catalog::appHint("Finder")),
            // Equal but for case: scan order stands, /Applications before the home folder.
            app("Applications/mail.app", "mail", ""),
            app("Home/Applications/Mail.app", "Mail", ""),
            app("Applications/Notes.app", "Notes", ""),
            app("Applications/Preview.app", "Preview", *Catalog::appHint("Preview")),
            app("Applications/Vendor/Suite.app", "Suite", ""),
            app("System/Applications/Utilities/Terminal.app", "Terminal", *Catalog::appHint("Terminal")),
            app("Applications/Zed.app", "Zed", "developer tools"),
        };
    }

private:
    TempFolder folder_;
};

// Reduces commands to titles, so an order mismatch shows as two readable lists.
std::vector<std::string> titles(const std::vector<Command>& commands) {
    std::vector<std::string> out;
    for (const auto& command : commands) out.push_back(command.title());
    return out;
}

// Collects ids over an iterator range, so a test can check just the tail of a longer list.
std::vector<std::string> ids(std::vector<Command>::const_iterator begin, std::vector<Command>::const_iterator end) {
    std::vector<std::string> out;
    for (auto it = begin; it != end; ++it) out.push_back(it->id());
    return out;
}

} // namespace

// Titles are compared first, so a missing or misplaced app fails with one readable diff before the
// member-wise checks run.
TEST(AppScan, ListsEachInstalledAppOnceSortedByTitleIgnoringCase) {
    AppTree tree;
    auto apps = AppScan::installedApps(tree.sources());
    auto expected = tree.expectedApps();
    ASSERT_EQ(titles(apps), titles(expected));
    for (std::size_t i = 0; i < apps.size(); ++i) EXPECT_EQ(apps[i], expected[i]) << expected[i].title();
}

// The system index lists the scanned apps, then the settings table, then the actions for the
// sources' home folder, and last the capabilities. std::equal checks the known prefix, and the
// tail of capabilities is then checked by id.
TEST(AppScan, SystemListsAppsThenSettingsThenActionsThenCapabilities) {
    AppTree tree;
    auto commands = CommandIndex::system(tree.sources()).commands();

    auto expected = tree.expectedApps();
    const auto& settings = Catalog::settings();
    // The actions open their places in the sources' home folder.
    const auto actions = Catalog::actions(tree.path("Home"));
    expected.insert(expected.end(), settings.begin(), settings.end());
    expected.insert(expected.end(), actions.begin(), actions.end());
    ASSERT_GE(commands.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), commands.begin()));

    // System Events first, then the scriptable apps in title order (alpha before Notes, although
    // Notes comes first on disk).
    auto capabilityStart = commands.begin() + static_cast<std::ptrdiff_t>(expected.size());
    EXPECT_EQ(ids(capabilityStart, commands.end()),
              (std::vector<std::string>{"capability.com.apple.systemevents/sysobeep",
                                        "capability.com.apple.systemevents/aprp.thme",
                                        "capability.com.example.alpha/alphtidy",
                                        "capability.com.example.notes/notesync"}));
    // By the ids just checked, the second capability is the dark mode property.
    const auto& darkMode = *(capabilityStart + 1);
    EXPECT_EQ(darkMode.kind(), Command::Kind::capability);
    // The title, hint and detail come from the System Events definition fixture, so these strings
    // must change together with it.
    EXPECT_EQ(darkMode.title(), "System: Dark Mode of Appearance");
    EXPECT_EQ(darkMode.hint(),
              "Switch the Mac between the light and the dark appearance: dark mode, light mode, night mode");
    EXPECT_EQ(darkMode.detail(), "Is dark mode on?");
    EXPECT_EQ((capabilityStart + 2)->title(), "alpha: Tidy");
}

// Empty usage counts leave the ranking to the text match alone; only the first hit is checked.
TEST(AppScan, SystemIndexFindsAppsAndCapabilities) {
    AppTree tree;
    auto index = CommandIndex::system(tree.sources());
    auto hits = index.search("dark mode", UsageCounts{}, 8);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].command.id(), "capability.com.apple.systemevents/aprp.thme");
    hits = index.search("zed", UsageCounts{}, 8);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].command.id(), "app." + tree.path("Applications/Zed.app"));
}

// Finder is always offered at Core/Finder.app, which is never created, but an app with that title
// found on disk takes its place. Only one Finder remains, and its id carries the scanned path.
TEST(AppScan, AnAlwaysOfferedAppLosesToOneFoundOnDisk) {
    TempFolder folder;
    FakeApp("Apps/Finder.app", "com.example.finder").write(folder.path());
    SystemSources sources{{Url::fileURL((folder.path() / "Apps").string(), true)},
                          {Url::fileURL((folder.path() / "Core/Finder.app").string(), true)},
                          {},
                          {},
                          nullptr,
                          nullptr};
    auto apps = AppScan::installedApps(sources);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].id(), "app." + (folder.path() / "Apps/Finder.app").string());
}

// Desktop entries join the same title-sorted list, and an entry is dropped when a bundle already
// took its title. Their hint comes from the name table first, then from their categories; unlike
// the other entries, the two Kivo ones are expected to be left out.
TEST(AppScan, DesktopApplicationsJoinTheBundlesUnderTheSameNameRule) {
    AppTree tree;
    // Builds an entry whose file lives under /usr/share/applications; the last field stays empty.
    auto desktop = [](std::string id, std::string name, std::vector<std::string> categories) {
        return DesktopApplication{id, "/usr/share/applications/" + id, std::move(name), std::move(categories), ""};
    };
    SystemSources sources = tree.sources();
    sources.desktopApplications = std::make_shared<MemoryDesktopApplications>(std::vector<DesktopApplication>{
        desktop("org.example.Editor.desktop", "Text Editor", {"Utility", "TextEditor"}),
        desktop("xterm.desktop", "XTerm", {"System", "TerminalEmulator"}),
        desktop("zed.desktop", "Zed", {"Development"}),               // a bundle of that name came first
        desktop("terminal.desktop", "Terminal", {"System"}),          // so did this one
        desktop("org.example.Finder.desktop", "Finder", {"Utility"}), // beats the always-offered viewer
        desktop("dev.mervato.kivo.desktop", "Kivo Launcher", {"Utility"}),
        desktop("kivo-copy.desktop", "Kivo", {"Utility"}),
        desktop("bravo.desktop", "bravo", {}),
        desktop("camera.desktop", "Camera", {"AudioVideo", "Video", "Photography"}),
    });

    auto apps = AppScan::installedApps(sources);
    // Desktop entries target their entry file as a plain file url, not a directory url as bundles
    // do, and "app." plus that path is their id.
    auto entry = [](const std::string& id, const std::string& title, const std::string& hint) {
        const Url url = Url::fileURL("/usr/share/applications/" + id);
        return Command("app." + url.path(), title, Command::Kind::app, hint, "", "", Command::Target::app(url),
                       std::nullopt);
    };
    const std::vector<Command> expected{
        tree.app("Applications/alpha.app", "alpha", "productivity"),
        tree.app("Applications/Vendor/Beta.app", "Beta", ""),
        entry("bravo.desktop", "bravo", ""),
        entry("camera.desktop", "Camera", "photography"),
        // The hint table goes by the name, whatever the entry's categories say.
        entry("org.example.Finder.desktop", "Finder", *Catalog::appHint("Finder")),
        tree.app("Applications/mail.app", "mail", ""),
        tree.app("Home/Applications/Mail.app", "Mail", ""),
        tree.app("Applications/Notes.app", "Notes", ""),
        tree.app("Applications/Preview.app", "Preview", *Catalog::appHint("Preview")),
        tree.app("Applications/Vendor/Suite.app", "Suite", ""),
        tree.app("System/Applications/Utilities/Terminal.app", "Terminal", *Catalog::appHint("Terminal")),
        entry("org.example.Editor.desktop", "Text Editor", "productivity"),
        entry("xterm.desktop", "XTerm", "utilities"),
        tree.app("Applications/Zed.app", "Zed", "developer tools"),
    };
    ASSERT_EQ(titles(apps), titles(expected));
    for (std::size_t i = 0; i < apps.size(); ++i) EXPECT_EQ(apps[i], expected[i]) << expected[i].title();
}

// category picks the most telling category rather than the first: Utility with TextEditor gives
// "productivity". Matching is case-sensitive, and unknown or absent categories give an empty
// string.
TEST(AppScan, DesktopCategoriesBecomeTheHintWords) {
    struct Row {
        const char* name;
        std::vector<std::string> categories;
        std::string words;
    };
    const Row rows[] = {
        {"development", {"Development", "IDE"}, "developer tools"},
        {"mostTellingWinsOverOrder", {"Utility", "TextEditor"}, "productivity"},
        {"terminal", {"System", "TerminalEmulator"}, "utilities"},
        {"game", {"Game", "ArcadeGame"}, "games"},
        {"browser", {"Network", "WebBrowser"}, "productivity"},
        {"player", {"AudioVideo", "Audio", "Player"}, "music"},
        {"caseMatters", {"development"}, ""},
        {"unknown", {"X-Vendor"}, ""},
        {"none", {}, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(AppScan::category(row.categories), row.words) << row.name;
}

// Depth is the number of folder levels below the root that are searched: 0 or less looks only at
// direct children, 1 reaches Vendor, and 2 reaches Vendor/Deep. At every depth, hidden items,
// .App, the Linked symlink and apps inside bundles are left out.
TEST(AppScan, AppBundlesDescendOnlyToTheGivenDepth) {
    AppTree tree;
    struct Row {
        const char* name;
        int depth;
        std::vector<std::string> bundles;
    };
    const std::vector<std::string> direct{"Notes.app", "Preview.app", "Zed.app", "alpha.app", "mail.app", "Kivo.app"};
    const Row rows[] = {
        {"negativeIsDirectOnly", -1, direct},
        {"zeroIsDirectOnly", 0, direct},
        {"oneReachesVendorFolders", 1, {"Beta.app", "Suite.app", "Notes.app", "Preview.app", "Zed.app", "alpha.app",
                                        "mail.app", "Kivo.app"}},
        {"twoReachesDeeper", 2, {"Beta.app", "Gamma.app", "Suite.app", "Notes.app", "Preview.app", "Zed.app",
                                 "alpha.app", "mail.app", "Kivo.app"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> found;
        for (const auto& url : AppScan::appBundles(tree.url("Applications"), row.depth)) {
            found.push_back(url.lastPathComponent());
        }
        auto expected = row.bundles;
        // Both lists are sorted, because the order of the scan is not part of what is checked
        // here.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << row.name;
    }
    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(AppScan::appBundles(tree.url("Missing"), 1).empty());
}

// The category is the LSApplicationCategoryType string with every "public.app-category." removed
// and hyphens turned into spaces, case kept: "x-public.app-category.games" becomes "x-games" and
// then "x games". A value that is not a string, a missing key, a malformed plist or no plist at
// all each give "".
TEST(AppScan, CategoryBecomesWordsOfTheInfoDictionary) {
    TempFolder folder;
    auto plist = [](const std::string& value) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
               "<key>LSApplicationCategoryType</key>" + value + "</dict></plist>";
    };
    struct Row {
        const char* name;
        std::optional<std::string> infoPlist;  // nothing: the bundle has none
        std::string category;
    };
    const Row rows[] = {
        {"developerTools", plist("<string>public.app-category.developer-tools</string>"), "developer tools"},
        {"caseKept", plist("<string>public.app-category.Social-Networking</string>"), "Social Networking"},
        {"prefixAnywhere", plist("<string>x-public.app-category.games</string>"), "x games"},
        {"everyPrefixRemoved", plist("<string>public.app-category.public.app-category.music</string>"), "music"},
        {"withoutPrefix", plist("<string>Utilities</string>"), "Utilities"},
        {"empty", plist("<string></string>"), ""},
        {"notText", plist("<integer>3</integer>"), ""},
        {"missingKey", plist(""), ""},
        {"malformed", std::string("<plist><dict><key>"), ""},
        {"noInfoPlist", std::nullopt, ""},
    };
    for (const auto& row : rows) {
        // Each row gets its own bundle named after the row, so no row reads another row's
        // Info.plist.
        const std::string bundle = std::string(row.name) + ".app";
        std::filesystem::create_directories(folder.path() / bundle);
        if (row.infoPlist) folder.write(bundle + "/Contents/Info.plist", *row.infoPlist);
        EXPECT_EQ(AppScan::category(Url::fileURL((folder.path() / bundle).string(), true)), row.category) << row.name;
    }
}

// SystemSources::of lists five fixed system folders, then the user's own Applications folder, and
// takes the home folder and both default app lists from it.
TEST(AppScan, DefaultSourcesAreTheSystemPlacesAndTheUsersHome) {
    const MemoryUserFolders user(std::filesystem::path("/home/tester"));
    const SystemSources sources = SystemSources::of(user);
    std::vector<std::string> folders;
    for (const auto& url : sources.applicationFolders) folders.push_back(url.path());
    EXPECT_EQ(folders, (std::vector<std::string>{"/Applications", "/System/Applications",
                                                 "/System/Applications/Utilities",
                                                 "/System/Cryptexes/App/System/Applications",
                                                 "/System/Library/CoreServices/Applications",
                                                 "/home/tester/Applications"}));
    EXPECT_EQ(sources.homeFolder, "/home/tester");
    EXPECT_EQ(sources.alwaysOffered, SystemSources::defaultAlwaysOffered());
    EXPECT_EQ(sources.scriptableSystemApps, SystemSources::defaultScriptableSystemApps());

    // Without a home folder the apps are looked for under the root, as before the user existed.
    const SystemSources homeless = SystemSources::of(MemoryUserFolders());
    // The user folder entry becomes plain /Applications, so that folder appears both first and
    // last.
    EXPECT_EQ(homeless.applicationFolders.back().path(), "/Applications");
    EXPECT_EQ(homeless.homeFolder, "");
    ASSERT_EQ(SystemSources::defaultAlwaysOffered().size(), 1u);
    EXPECT_EQ(SystemSources::defaultAlwaysOffered()[0].path(), "/System/Library/CoreServices/Finder.app");
    // The default scriptable apps are exactly the capability catalog's system apps, so the two
    // lists cannot drift apart.
    EXPECT_EQ(SystemSources::defaultScriptableSystemApps(), CapabilityCatalog::systemApps());
}
