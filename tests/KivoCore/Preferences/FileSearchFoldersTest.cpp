/*
 * Checks how KivoPreferences keeps the list of file-search folders, a bookmark per listed path and
 * a setup-completed flag in step, writes them to a recording defaults store and tells observers
 * which keys changed. The fixture makes a fake home holding three folders and one file, with an
 * environment that treats that folder as home and reports every path readable. The tests cover
 * authorizing folders, in which one refused folder leaves everything as it was, replacing a
 * folder, assigning and editing the path list, following a moved folder through a refreshed
 * bookmark, and adding folders without bookmarks. Each test reads the state through the
 * preferences, the writes through defaults and the announcements through heard.
 */
#include "KivoCore/Preferences/KivoPreferences.h"

#include "RecordingDefaults.h"
#include "tests/Platform/DefaultsValuePrinter.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using kivo::AccessError;
using kivo::Bookmark;
using kivo::Bytes;
using kivo::DefaultsValue;
using kivo::KivoPreferences;
using kivo::Url;
using Dictionary = DefaultsValue::Dictionary;
using Array = DefaultsValue::Array;
using Key = KivoPreferences::Key;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using kivo::test::TempFolder;
using kivo::test::writeFile;

namespace {

// A fake home in a temp folder holding the folders a user might choose, with preferences
// over recorded defaults that treat that folder as home.
class FileSearchFolders : public testing::Test {
public:
    void SetUp() override {
        home = folder.path() / "home";
        for (const char* name : {"Projects", "Notes", "Photos"}) fs::create_directories(home / name);
        writeFile(home / "todo.txt", "milk");
        // Pointing the home folder at the temp home lets the WholeHome refusal aim at the home
        // itself.
        environment.homeFolder = home.string();
        // Every path reads as readable, so any refusal must come from the path itself and not from
        // permissions.
        environment.isReadable = [](const std::string&) { return true; };
    }

    // Each call puts a fresh recording store, seeded from stored, in defaults and builds
    // preferences over it. The observer added here appends every key it hears, in order.
    std::unique_ptr<KivoPreferences> make(Dictionary stored = {}) {
        defaults = std::make_unique<RecordingDefaults>(std::move(stored));
        auto preferences = std::make_unique<KivoPreferences>(*defaults, environment);
        preferences->addObserver([this](Key key) { heard.push_back(key); });
        return preferences;
    }

    // Paths are built under the fake home. url marks them as folders, and resolvedPath reads a
    // real bookmark back to its path.
    std::string path(const std::string& name) const { return (home / name).string(); }
    Url url(const std::string& name) const { return Url::fileURL(path(name), true); }
    std::string resolvedPath(const Bytes& bookmark) const { return Bookmark::resolve(bookmark).url.path(); }

    // Preferences of a finished setup over Projects and Notes, with made-up bookmarks.
    std::unique_ptr<KivoPreferences> finishedSetup() {
        // Tests tell a kept bookmark from a renewed one by comparing it with these exact bytes.
        return make({{"fileSearchPaths", Array{path("Projects"), path("Notes")}},
                     {"fileSearchSetupCompleted", true},
                     {"fileSearchBookmarks", Dictionary{{path("Projects"), Bytes{1}}, {path("Notes"), Bytes{2}}}}});
    }

    TempFolder folder;
    fs::path home;
    kivo::FileFolderAccess::Environment environment;
    std::unique_ptr<RecordingDefaults> defaults;
    // Keys in the order observers heard them; tests compare both which keys changed and their
    // order.
    std::vector<Key> heard;
};

// "Photos/../Notes/." standardizes to the Notes path, and the second Projects is listed once, so
// the list keeps the order of first appearance. Only these authorized folders get real bookmarks
// that resolve back to their paths.
TEST_F(FileSearchFolders, AuthorizingListsStandardizedPathsWithTheirBookmarks) {
    auto preferences = make();
    const Url dotted = Url::fileURL(path("Photos") + "/../Notes/.", true);

    preferences->authorizeFileSearchFolders({url("Projects"), dotted, url("Projects")}, std::nullopt);
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Projects"), path("Notes")));
    ASSERT_EQ(preferences->fileSearchBookmarks().size(), 2u);
    EXPECT_EQ(resolvedPath(preferences->fileSearchBookmarks().at(path("Notes"))), path("Notes"));
    EXPECT_EQ(resolvedPath(preferences->fileSearchBookmarks().at(path("Projects"))), path("Projects"));
    EXPECT_TRUE(preferences->fileSearchSetupCompleted());
    EXPECT_THAT(heard, ElementsAre(Key::fileSearchPaths, Key::fileSearchBookmarks, Key::fileSearchSetupCompleted));
    EXPECT_EQ(defaults->get("fileSearchSetupCompleted"), DefaultsValue(true));
}

// Without a completed setup, the stored Notes entry and its bookmark are discarded rather than
// merged with the new choice.
TEST_F(FileSearchFolders, UnfinishedSetupStartsFromNoFolders) {
    auto preferences = make({{"fileSearchPaths", Array{path("Notes")}},
                             {"fileSearchBookmarks", Dictionary{{path("Notes"), Bytes{2}}}}});

    preferences->authorizeFileSearchFolders({url("Photos")}, std::nullopt);
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Photos")));
    EXPECT_THAT(preferences->fileSearchBookmarks(), UnorderedElementsAre(testing::Key(path("Photos"))));
    EXPECT_TRUE(preferences->fileSearchSetupCompleted());
}

// After setup, a new folder is added at the end. A folder already listed keeps its place but gets
// a new bookmark, while the untouched Notes keeps its old bytes.
TEST_F(FileSearchFolders, FinishedSetupGainsNewFoldersAtTheEnd) {
    auto preferences = finishedSetup();

    preferences->authorizeFileSearchFolders({url("Photos"), url("Projects")}, std::nullopt);
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Projects"), path("Notes"), path("Photos")));
    EXPECT_EQ(preferences->fileSearchBookmarks().at(path("Notes")), Bytes{2});
    EXPECT_NE(preferences->fileSearchBookmarks().at(path("Projects")), Bytes{1});  // renewed
}

// The second argument names the folder being replaced; it and its bookmark are removed, and the
// new folder is appended.
TEST_F(FileSearchFolders, ReplacingDropsTheOldFolderAndItsBookmark) {
    auto preferences = finishedSetup();
    preferences->authorizeFileSearchFolders({url("Photos")}, path("Projects"));
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Notes"), path("Photos")));
    EXPECT_THAT(preferences->fileSearchBookmarks(),
                UnorderedElementsAre(testing::Key(path("Notes")), testing::Key(path("Photos"))));

    // Replaced by a folder already listed: that entry stays where it was.
    preferences->authorizeFileSearchFolders({url("Photos")}, path("Notes"));
    // Photos was already listed, so replacing Notes with it only removes Notes.
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Photos")));
    EXPECT_THAT(preferences->fileSearchBookmarks(), UnorderedElementsAre(testing::Key(path("Photos"))));
}

struct RefusedCase {
    std::string name;
    // The bad URL is built from the fixture because the temp paths exist only after SetUp.
    std::function<Url(const FileSearchFolders&)> second;
};

class FileSearchFoldersRefused : public FileSearchFolders, public testing::WithParamInterface<RefusedCase> {};

TEST_P(FileSearchFoldersRefused, OneRefusedFolderChangesNothing) {
    auto preferences = finishedSetup();
    // Writes made while seeding the store are cleared, so only writes made by the refused call
    // would show.
    defaults->writes.clear();
    const auto before = std::make_tuple(preferences->fileSearchPaths(), preferences->fileSearchBookmarks(),
                                        preferences->fileSearchSetupCompleted());

    // Photos alone would be accepted; the refused second folder must make the whole call throw and
    // change nothing.
    EXPECT_THROW(preferences->authorizeFileSearchFolders({url("Photos"), GetParam().second(*this)}, std::nullopt),
                 kivo::Error);
    EXPECT_EQ(std::make_tuple(preferences->fileSearchPaths(), preferences->fileSearchBookmarks(),
                              preferences->fileSearchSetupCompleted()),
              before);
    EXPECT_THAT(defaults->writes, IsEmpty());
    EXPECT_THAT(heard, IsEmpty());
}

// Refused inputs are a file, the home folder itself, the root, a folder that doesn't exist and a
// web address.
INSTANTIATE_TEST_SUITE_P(
    Table, FileSearchFoldersRefused,
    testing::Values(
        RefusedCase{"File", [](const auto& t) { return Url::fileURL(t.path("todo.txt")); }},
        RefusedCase{"WholeHome", [](const auto& t) { return Url::fileURL(t.home.string(), true); }},
        RefusedCase{"Root", [](const auto&) { return Url::fileURL("/", true); }},
        RefusedCase{"Missing", [](const auto& t) { return t.url("Gone"); }},
        RefusedCase{"WebAddress", [](const auto&) { return *Url::parse("https://example.com/folder/"); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileSearchFolders, AuthorizingNoFoldersChangesNothing) {
    auto preferences = make();
    // An empty list does nothing, even when it names a folder to replace: nothing is written and
    // the setup stays unfinished.
    preferences->authorizeFileSearchFolders({}, path("Projects"));
    EXPECT_THAT(defaults->writes, IsEmpty());
    EXPECT_FALSE(preferences->fileSearchSetupCompleted());
}

TEST_F(FileSearchFolders, RemovingTheLastFolderEndsTheSetup) {
    auto preferences = finishedSetup();
    // Observers see the whole change: the bookmarks are already filtered when the paths are heard.
    std::size_t bookmarksWhenPathsHeard = 99;
    preferences->addObserver([&](Key key) {
        if (key == Key::fileSearchPaths) bookmarksWhenPathsHeard = preferences->fileSearchBookmarks().size();
    });

    // Clearing the list also empties the bookmarks and resets the flag, and all three keys are
    // written and announced in this order.
    preferences->setFileSearchPaths({});
    EXPECT_THAT(preferences->fileSearchBookmarks(), IsEmpty());
    EXPECT_FALSE(preferences->fileSearchSetupCompleted());
    EXPECT_EQ(bookmarksWhenPathsHeard, 0u);
    EXPECT_THAT(heard, ElementsAre(Key::fileSearchPaths, Key::fileSearchBookmarks, Key::fileSearchSetupCompleted));
    EXPECT_EQ(defaults->get("fileSearchBookmarks"), DefaultsValue(Dictionary{}));
    EXPECT_EQ(defaults->get("fileSearchSetupCompleted"), DefaultsValue(false));
}

TEST_F(FileSearchFolders, AssigningEqualPathsRewritesButAnnouncesNothing) {
    auto preferences = finishedSetup();
    defaults->writes.clear();

    // The same paths are still written, bookmarks included, but since nothing changed, no observer
    // is told.
    preferences->setFileSearchPaths({path("Projects"), path("Notes")});
    EXPECT_THAT(defaults->writes, ElementsAre("fileSearchPaths", "fileSearchBookmarks"));
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(FileSearchFolders, RemovingAFolderInPlaceAlsoDropsItsBookmark) {
    auto preferences = finishedSetup();

    // Removing a path in place also drops its bookmark. The flag stays set because a folder
    // remains.
    preferences->modifyFileSearchPaths([&](auto& paths) { std::erase(paths, path("Projects")); });
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Notes")));
    EXPECT_EQ(preferences->fileSearchBookmarks(), (KivoPreferences::Bookmarks{{path("Notes"), Bytes{2}}}));
    EXPECT_TRUE(preferences->fileSearchSetupCompleted());
    EXPECT_EQ(defaults->get("fileSearchBookmarks"), DefaultsValue(Dictionary{{path("Notes"), Bytes{2}}}));
    EXPECT_THAT(heard, ElementsAre(Key::fileSearchPaths, Key::fileSearchBookmarks));

    // A change in place is always announced, even one that changes nothing.
    heard.clear();
    // The edit removes nothing, yet the paths key is still announced.
    preferences->modifyFileSearchPaths([&](auto& paths) { std::erase(paths, path("Unlisted")); });
    EXPECT_THAT(heard, ElementsAre(Key::fileSearchPaths));
}

TEST_F(FileSearchFolders, RefreshFollowsAMovedFolder) {
    auto preferences = finishedSetup();

    // Code was never created; the refresh takes the new location as given, puts it at the old
    // entry's place and stores the new bookmark bytes under it.
    preferences->refreshFileSearchBookmark(path("Projects"), url("Code"), Bytes{7});
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Code"), path("Notes")));
    EXPECT_EQ(preferences->fileSearchBookmarks(),
              (KivoPreferences::Bookmarks{{path("Code"), Bytes{7}}, {path("Notes"), Bytes{2}}}));
    EXPECT_EQ(defaults->get("fileSearchBookmarks"),
              DefaultsValue(Dictionary{{path("Code"), Bytes{7}}, {path("Notes"), Bytes{2}}}));
}

TEST_F(FileSearchFolders, RefreshOntoAListedFolderKeepsTheFirstEntry) {
    auto preferences = finishedSetup();

    // The new location is already listed first, so the Notes entry is dropped and Projects keeps
    // its place with the new bookmark.
    preferences->refreshFileSearchBookmark(path("Notes"), url("Projects"), Bytes{7});
    EXPECT_THAT(preferences->fileSearchPaths(), ElementsAre(path("Projects")));
    EXPECT_EQ(preferences->fileSearchBookmarks(), (KivoPreferences::Bookmarks{{path("Projects"), Bytes{7}}}));
}

TEST_F(FileSearchFolders, RefreshOfAnUnlistedPathIsIgnored) {
    auto preferences = finishedSetup();
    defaults->writes.clear();

    // A path that isn't listed causes no write and no announcement.
    preferences->refreshFileSearchBookmark(path("Photos"), url("Photos"), Bytes{7});
    EXPECT_THAT(defaults->writes, IsEmpty());
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(FileSearchFolders, AddingFoldersAppendsFilePathsWithoutBookmarks) {
    auto preferences = finishedSetup();

    // The web address and the already listed Notes are skipped. "Photos/../Music" standardizes to
    // a Music path that doesn't exist and is still added, and no bookmarks are made, so there are
    // still two.
    preferences->addFileSearchFolders({url("Photos"), *Url::parse("https://example.com/x/"), url("Notes"),
                                       Url::fileURL(path("Photos") + "/../Music", true)});
    EXPECT_THAT(preferences->fileSearchPaths(),
                ElementsAre(path("Projects"), path("Notes"), path("Photos"), path("Music")));
    EXPECT_EQ(preferences->fileSearchBookmarks().size(), 2u);

    // Nothing new still assigns the list, so it is written again.
    defaults->writes.clear();
    heard.clear();
    // Even with nothing new added, the list is reassigned, so both keys are written again but
    // nothing is announced.
    preferences->addFileSearchFolders({url("Notes")});
    EXPECT_THAT(defaults->writes, ElementsAre("fileSearchPaths", "fileSearchBookmarks"));
    EXPECT_THAT(heard, IsEmpty());
}

} // namespace
