// The index over the real file-index library, on temp trees.
#include "KivoCore/Files/FileIndex.h"
#include "Platform/Memory/MemoryFolderWatcher.h"
#include "tests/Support/GitWorkTree.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace kivo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using test::TempFolder;

// Collects each hit's command title in hit order, so matchers can compare whole result lists at
// once.
std::vector<std::string> titles(const std::vector<LocalHit>& hits) {
    std::vector<std::string> result;
    for (const auto& hit : hits) result.push_back(hit.command.title());
    return result;
}

// Maps entries to their URL paths, keeping order and duplicates, so membership can be checked
// against absolute paths built from the temp tree.
std::vector<std::string> paths(const std::vector<FileEntry>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry.url.path());
    return result;
}

// The `true` flag builds a directory URL, the form used for every root folder handed to the index
// in these tests.
Url folderURL(const std::filesystem::path& path) { return Url::fileURL(path.string(), true); }

// A fresh tree under Docs for each test: a capitalised name, an NFC and an NFD accented name,
// names with glob metacharacters, two package folders (.app and .key) with content, a symbolic
// link to the file system root and a name with an invalid UTF-8 byte.
class FileIndexTree : public testing::Test {
protected:
    FileIndexTree() {
        docs = temp / "Docs";
        temp.write("Docs/Report.PDF", "quarterly");
        temp.write("Docs/report-draft.txt", "x");
        temp.write("Docs/old/reports 2023.md", "y");
        temp.write("Docs/caf\u00e9.txt", "nfc");
        temp.write("Docs/cafe\u0301 menu.txt", "nfd");
        temp.write("Docs/a*b.txt", "star");
        temp.write("Docs/x[1].txt", "bracket");
        temp.write("Docs/Projects/Tool.app/Contents/Info.plist", "inside a package");
        temp.write("Docs/Projects/Notes.key/Index.zip", "inside a package");
        temp.write("Docs/Projects/Notes.key/.keep", "");
        // The link points at "/", so a scan that followed links would walk the whole disk; the
        // listing test checks that it is neither followed nor listed.
        std::filesystem::create_symlink("/", docs / "disk");
        // The byte 0xFF never occurs in valid UTF-8, so this name cannot be turned into UTF-8 text
        // without loss.
        temp.write(std::string("Docs/bad\xff.txt"), "not utf-8");
    }
    TempFolder temp;
    std::filesystem::path docs;
};

// Expects the exact-name glob hit first with score 1000 and an id of "file." plus the absolute
// path, and expects nothing back for a blank query or a zero limit.
TEST_F(FileIndexTree, ExactNamesComeFirstThenFuzzyHits) {
    // The arguments are the root folder URLs, an empty FileFolderAccess list and an optional home
    // folder; nullopt here means folders are shown as full paths.
    FileIndex index({folderURL(docs)}, {}, std::nullopt);
    // Searches answer from what has been scanned so far, so every test waits for the first scan
    // before it queries.
    index.waitForInitialScan();
    // The lower-case query still finds Report.PDF exactly, since the name match ignores case.
    const auto hits = index.filenameHits("report.pdf", 8);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].command.title(), "Report.PDF");
    EXPECT_EQ(hits[0].score, 1000);
    EXPECT_EQ(hits[0].command.id(), "file." + (docs / "Report.PDF").string());
    // Found by the glob and by the fuzzy search, listed once.
    EXPECT_EQ(std::count_if(hits.begin(), hits.end(), [](const LocalHit& hit) { return hit.command.title() == "Report.PDF"; }), 1);
    // A query of only spaces counts as empty, so neither the glob nor the fuzzy search may return
    // anything.
    EXPECT_THAT(index.filenameHits("   ", 8), IsEmpty());
    EXPECT_THAT(index.filenameHits("report", 0), IsEmpty());
}

// With a home folder, the detail row shows the folder relative to it behind a tilde; without one,
// it shows the absolute path.
TEST_F(FileIndexTree, RowsShowTheGivenHomeFolderAsATilde) {
    // Home is the temp root, so the folder temp/Docs is shown as ~/Docs.
    FileIndex atHome({folderURL(docs)}, {}, temp.path().string());
    atHome.waitForInitialScan();
    const auto hits = atHome.filenameHits("report.pdf", 1);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_TRUE(hits[0].command.fileDetail());
    EXPECT_EQ(hits[0].command.fileDetail()->folder, "~/Docs");

    FileIndex homeless({folderURL(docs)}, {}, std::nullopt);
    homeless.waitForInitialScan();
    // at(0) throws when there is no hit, so an empty result fails the test instead of reading past
    // the end.
    EXPECT_EQ(homeless.filenameHits("report.pdf", 1).at(0).command.fileDetail()->folder, docs.string());
}

// The query is matched literally: metacharacters are escaped, and NFC and NFD patterns are both
// tried, so either spelling of the accent finds a name stored either way.
TEST_F(FileIndexTree, GlobsTheQueryLiterallyInBothNormalForms) {
    FileIndex index({folderURL(docs)}, {}, std::nullopt);
    index.waitForInitialScan();
    // Each pair holds a query and the name expected as the first hit, with the exact score.
    const std::pair<const char*, const char*> cases[] = {
        {"caf\u00e9.txt", "caf\u00e9.txt"},            // precomposed name, precomposed query
        {"cafe\u0301 menu", "cafe\u0301 menu.txt"},   // decomposed name found by the NFD patterns
        {"caf\u00e9 menu", "cafe\u0301 menu.txt"},    // typed precomposed, stored decomposed
        {"a*b.txt", "a*b.txt"},
        {"x[1].txt", "x[1].txt"},
    };
    for (const auto& [query, name] : cases) {
        const auto hits = index.filenameHits(query, 8);
        ASSERT_FALSE(hits.empty()) << query;
        EXPECT_EQ(hits[0].command.title(), name) << query;
        EXPECT_EQ(hits[0].score, 1000) << query;
    }
    // "*" and "[" are no wildcards: nothing else is an exact hit.
    for (const auto& hit : index.filenameHits("a*b.txt", 8)) {
        // Any other exact hit here would mean "*" had matched as a wildcard.
        if (hit.score == 1000) {
            EXPECT_EQ(hit.command.title(), "a*b.txt");
        }
    }
}

// Case folding works on whole letters beyond ASCII: the accented, sharp-s and Cyrillic names must
// be exact hits for their lower-case queries.
TEST_F(FileIndexTree, LettersBeyondASCIIMatchInEitherCaseAndForm) {
    temp.write("Docs/Caf\u00e9.TXT", "");
    temp.write("Docs/Menus/CAFE\u0301.TXT", "");
    temp.write("Docs/STRA\u00dfE.txt", "");
    temp.write("Docs/\u0422\u0435\u0441\u0442.md", "");
    temp.write("Docs/\u0402\u0435\u0441\u0442.md", "");  // its bytes pass the glob for the one above
    FileIndex index({folderURL(docs)}, {}, std::nullopt);
    index.waitForInitialScan();
    // Three spellings of one name (NFC lower case, NFC capitalised with an upper-case extension,
    // NFD in capitals); both query forms must find all three and nothing else.
    const std::set<std::string> cafe{"caf\u00e9.txt", "Caf\u00e9.TXT", "CAFE\u0301.TXT"};
    const std::pair<const char*, std::set<std::string>> cases[] = {
        {"caf\u00e9.txt", cafe},
        {"cafe\u0301.txt", cafe},
        {"stra\u00dfe.txt", {"STRA\u00dfE.txt"}},
        {"\u0442\u0435\u0441\u0442.md", {"\u0422\u0435\u0441\u0442.md"}},
    };
    // Only score-1000 hits are collected, so fuzzy neighbours don't count; comparing sets ignores
    // order and still rejects the lookalike name.
    for (const auto& [query, names] : cases) {
        std::set<std::string> exact;
        for (const auto& hit : index.filenameHits(query, 8))
            if (hit.score == 1000) exact.insert(hit.command.title());
        EXPECT_EQ(exact, names) << query;
    }
}

// For each normal form, namePatterns yields three globs: the name alone, the name plus any
// extension, and the name as a prefix; every letter becomes a lower/upper bracket class and "*" is
// escaped with a backslash.
TEST(FileIndexPatterns, EscapesAndCaseClassesPerScalar) {
    // Equal forms are globbed once.
    EXPECT_THAT(FileIndex::namePatterns("a*1"), ElementsAre("**/[aA]\\*1", "**/[aA]\\*1.*", "**/[aA]\\*1*"));
    // The NFC and NFD forms of é differ, so six patterns result; the NFD ones begin at index 3,
    // with the class on the base letter and the combining accent kept literal.
    const auto accented = FileIndex::namePatterns("\u00e9");
    EXPECT_EQ(accented[0], "**/[\u00e9\u00c9][\u00e9\u00c9]");
    ASSERT_EQ(accented.size(), 6u);
    EXPECT_EQ(accented[3], "**/[eE]\u0301");
    // Each extension is listed in lower then upper case inside one brace set, so "PDF" also gives
    // "pdf"; the group's number does not appear in the pattern.
    EXPECT_EQ(FileIndex::extensionPattern({{{"md", "PDF"}, 1}}), "**/*.{md,MD,pdf,PDF}");
}

// Package folders are listed as entries but none of their contents are; the link is not followed,
// and the invalid-UTF-8 name is not listed.
TEST_F(FileIndexTree, NeverListsInsidePackagesBeyondLinksOrMangledNames) {
    FileIndex index({folderURL(docs)}, {}, std::nullopt);
    index.waitForInitialScan();
    // An empty query with a large limit serves as a full listing of the index.
    const auto all = paths(index.search("", 1000));
    const auto has = [&](const std::string& relative) {
        return std::find(all.begin(), all.end(), (docs / relative).string()) != all.end();
    };
    EXPECT_TRUE(has("Projects/Tool.app"));
    EXPECT_FALSE(has("Projects/Tool.app/Contents/Info.plist"));
    EXPECT_FALSE(has("Projects/Notes.key/Index.zip"));
    EXPECT_TRUE(has("Report.PDF"));
    // The link to "/" is not followed, and no listed path leaves the folder.
    for (const auto& path : all) EXPECT_TRUE(path.starts_with(docs.string() + "/") || path == docs.string()) << path;
    EXPECT_FALSE(has("disk"));
    // The check looks for one fixed three-byte sequence in every path, so a mangled copy of the
    // invalid name cannot pass.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const std::string& path) { return path.find("\xEF\xBF\xBD") != std::string::npos; }));
}

// One case for FileIndex::entry: a path relative to the root, its kind, and the expected relative
// result.
struct PathCase {
    const char* name;
    const char* path;
    FileEntry::Kind kind;
    const char* expected;  // relative to the root; empty: dropped
};

class FileIndexRelativePath : public testing::TestWithParam<PathCase> {};

// entry() joins the root and a relative path into an entry, or gives nullopt for the rejected
// cases below; files keep the given size 7, while folders report 0 and a directory URL.
TEST_P(FileIndexRelativePath, KeepsEntriesInsideTheirRoot) {
    const Url root = Url::fileURL("/srv/root", true);
    const auto entry = FileIndex::entry(root, GetParam().path, GetParam().kind, 7, 1'700'000'000);
    // An empty expected string means the entry must be dropped.
    if (!*GetParam().expected) {
        EXPECT_EQ(entry, std::nullopt);
        return;
    }
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->url.path(), std::string("/srv/root/") + GetParam().expected);
    EXPECT_EQ(entry->kind, GetParam().kind);
    // "a/" and "a" give the same path, and the folder kind shows up in the URL's directory flag.
    EXPECT_EQ(entry->url.hasDirectoryPath(), GetParam().kind == FileEntry::Kind::folder);
    EXPECT_EQ(entry->size, GetParam().kind == FileEntry::Kind::file ? 7u : 0u);
}

constexpr auto file = FileEntry::Kind::file;
constexpr auto folder = FileEntry::Kind::folder;
// The cases expect rejection for empty, ".", absolute, null and ".."-escaping paths, even when
// ".." only escapes later; a package itself is kept whatever the case of its suffix (Tool.APP),
// while anything inside it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileIndexRelativePath,
    testing::Values(PathCase{"plain", "a/b.txt", file, "a/b.txt"}, PathCase{"folderWithSlash", "a/", folder, "a"},
                    PathCase{"climbsOut", "../x", file, ""}, PathCase{"climbsOutLater", "a/../../x", file, ""},
                    PathCase{"absolute", "/etc/hosts", file, ""}, PathCase{"empty", "", folder, ""},
                    PathCase{"dot", ".", folder, ""}, PathCase{"insidePackage", "P/Tool.app/Contents/x", file, ""},
                    PathCase{"packageItself", "P/Tool.APP", folder, "P/Tool.APP"},
                    PathCase{"insideKeynote", "P/Notes.key/x", file, ""}, PathCase{"null", nullptr, file, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// interleave takes the first entry of each list, then the second of each, and so on, skipping
// entries already taken, until the limit: {a,b,c},{d},{a,e} gives a,d (the second a is skipped),
// then b,e, and stops at 4.
TEST(FileIndexInterleave, TakesOneOfEachListInTurnWithoutDuplicates) {
    const auto make = [](const char* name) { return FileEntry::folder(Url::fileURL(std::string("/") + name, true)); };
    const auto a = make("A"), b = make("B"), c = make("C"), d = make("D"), e = make("E");
    EXPECT_EQ(FileIndex::interleave({{a, b, c}, {d}, {a, e}}, 4), (std::vector<FileEntry>{a, d, b, e}));
    // An empty list is simply passed over, and limit 1 stops right after a.
    EXPECT_EQ(FileIndex::interleave({{a, b}, {}}, 1), (std::vector<FileEntry>{a}));
}

// The library lists hidden files inside a git work tree but not in a plain folder; neither lists any.
TEST(FileIndexHidden, NoHiddenFileOrFolderIsListedInAGitWorkTreeOrAPlainFolder) {
    for (const bool git : {true, false}) {
        // Both variants share one body; SCOPED_TRACE labels each failure with its variant.
        SCOPED_TRACE(git ? "git work tree" : "plain folder");
        TempFolder temp;
        const auto root = temp / "Project";
        if (git) test::gitInit(root);
        temp.write("Project/.env", "TOKEN=1");
        temp.write("Project/.secretnotes", "x");
        temp.write("Project/.hiddendir/inner.txt", "x");
        temp.write("Project/.gitignore", "build/\n");
        temp.write("Project/docs/.private/key.txt", "x");
        temp.write("Project/docs/.draft.md", "x");
        temp.write("Project/docs/readme.md", "x");
        temp.write("Project/visible.txt", "x");
        FileIndex index({folderURL(root)}, {}, std::nullopt);
        index.waitForInitialScan();

        std::set<std::string> found;
        const auto take = [&](const std::vector<std::string>& list) { found.insert(list.begin(), list.end()); };
        // Each query is tried through every lookup method, covering names with and without the
        // dot, hidden folders and the files inside them, so any path that exposes a hidden name is
        // collected.
        for (const char* query : {"env", ".env", "secretnotes", "hiddendir", "inner", "inner.txt", "gitignore",
                                  ".gitignore", "private", "key.txt", "draft", "readme", "visible", "txt"}) {
            // Hit ids are "file." or "folder." followed by the path; cutting after the first dot
            // leaves the path, whatever dots the path itself holds.
            for (const auto& hit : index.filenameHits(query, 50)) found.insert(hit.command.id().substr(hit.command.id().find('.') + 1));
            take(paths(index.search(query, 100)));
            take(paths(index.folders(query, 20)));
        }
        take(paths(index.files({"txt", "md", "env", "gitignore", "secretnotes"}, 100)));
        take(paths(index.nameEntries("inner", 20)));

        // The visible files must be found, so an empty result cannot pass the hidden-name check
        // below by default.
        EXPECT_TRUE(found.contains((root / "visible.txt").string()));
        EXPECT_TRUE(found.contains((root / "docs/readme.md").string()));
        // "/." in a path means some component starts with a dot.
        for (const auto& path : found)
            EXPECT_EQ(path.find("/."), std::string::npos) << path << " is hidden";
    }
}

// A root that cannot be opened is kept out of rootCount and reported in failedFolders under its
// path with a non-empty message, while the good root keeps answering.
TEST(FileIndexRoots, AFolderTheLibraryRefusesIsReportedWhileTheOtherWorks) {
    TempFolder temp;
    temp.write("Good/Invoice.pdf", "x");
    const Url good = folderURL(temp / "Good");
    const Url missing = folderURL(temp / "Missing");
    FileIndex index({good, missing}, {}, std::nullopt);
    index.waitForInitialScan();
    EXPECT_EQ(index.rootCount(), 1);
    ASSERT_EQ(index.failedFolders().size(), 1u);
    EXPECT_FALSE(index.failedFolders().at(missing.path()).empty());
    EXPECT_THAT(titles(index.filenameHits("invoice.pdf", 4)), ElementsAre("Invoice.pdf"));
    // The folder's own name is a hit at once, the failed one never.
    EXPECT_THAT(titles(index.rootNameHits("good")), ElementsAre("Good"));
    EXPECT_THAT(index.rootNameHits("missing"), IsEmpty());
}

// With no roots, every lookup returns empty rather than failing.
TEST(FileIndexRoots, NoFoldersSearchNothing) {
    FileIndex index({}, {}, std::nullopt);
    index.waitForInitialScan();
    EXPECT_EQ(index.rootCount(), 0);
    EXPECT_THAT(index.filenameHits("a", 8), IsEmpty());
    EXPECT_THAT(index.folders("a", 5), IsEmpty());
    EXPECT_THAT(index.files({"pdf"}, 5), IsEmpty());
}

// The root folder named like the query ranks above the exact-name file: the folder's id comes
// first and the score-1000 hit second.
TEST(FileIndexRoots, ASearchFolderNamedLikeTheQueryComesFirst) {
    TempFolder temp;
    temp.write("Taxes/taxes/receipt.pdf", "x");
    temp.write("Taxes/taxes.txt", "x");
    FileIndex index({folderURL(temp / "Taxes")}, {}, std::nullopt);
    index.waitForInitialScan();
    const auto hits = index.filenameHits("taxes", 8);
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].command.id(), "folder." + (temp / "Taxes").string());
    EXPECT_EQ(hits[1].score, 1000);
}

// catchUp rescans only roots whose watcher reported a change; the factory given as the last
// argument hands the test each watcher, so it can raise a change by hand.
TEST(FileIndexCatchUp, AFolderIsScannedAgainOnlyOnceItsWatcherSawAChange) {
    TempFolder temp;
    temp.write("Docs/first.txt", "x");
    std::map<std::string, MemoryFolderWatcher*> watchers;
    // The factory is called with each root path; the index takes ownership through the unique_ptr,
    // and the map only keeps raw pointers for the test to use.
    FileIndex index({folderURL(temp / "Docs")}, {}, std::nullopt, nullptr, [&](const std::string& path) {
        auto watcher = std::make_unique<MemoryFolderWatcher>();
        watchers[path] = watcher.get();
        return watcher;
    });
    index.waitForInitialScan();
    ASSERT_EQ(watchers.size(), 1u);
    ASSERT_TRUE(watchers.contains((temp / "Docs").string()));

    temp.write("Docs/second.txt", "y");
    // No change has been raised yet, so catchUp must not rescan, and second.txt stays unknown.
    index.catchUp();
    index.waitForInitialScan();  // also waits for a scan that should not have started
    EXPECT_THAT(index.filenameHits("second.txt", 4), IsEmpty()) << "nothing was seen to change";

    watchers.begin()->second->change();
    // The search starts the scan and answers from the old one meanwhile; a later search sees the file.
    std::vector<LocalHit> hits;
    // The rescan runs in the background, so the test polls every 20 ms for up to ten seconds
    // instead of sleeping a fixed time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((hits = index.filenameHits("second.txt", 4)).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_THAT(titles(hits), ElementsAre("second.txt"));
    // takeChanges reports and clears pending changes; false means the scan has already taken this
    // one.
    EXPECT_FALSE(watchers.begin()->second->takeChanges()) << "the change was taken by the scan";
}

// files() reads results in pages of pageSize, so pageSize + 1 files need a second page to count
// them all.
TEST(FileIndexListing, PagesThroughEveryFileOfTheExtensions) {
    TempFolder temp;
    // One more than a page, so a full page leads to a second request.
    for (std::uint32_t i = 0; i <= FileIndex::pageSize; ++i) temp.write("Many/f" + std::to_string(i) + ".pdf", "");
    temp.write("Many/notes.MD", "");
    FileIndex index({folderURL(temp / "Many")}, {}, std::nullopt);
    index.waitForInitialScan();
    // The limit of 10'000 is far above the file count, so only paging can cut the result short.
    EXPECT_EQ(index.files({"pdf"}, 10'000).size(), FileIndex::pageSize + 1);
    // pdf belongs to the first group, so the second never gets files.
    const auto split = index.files({{{"pdf", "PDF"}, 3}, {{"pdf"}, 2}, {{"md"}, 5}});
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split.back().url.lastPathComponent(), "notes.MD");
    // A group with limit 0 and a group with no extensions add nothing.
    EXPECT_THAT(index.files({{{"pdf"}, 0}, {{}, 5}}), IsEmpty());
}

// Files are listed newest first; ties go by path, so a.pdf comes before b.pdf at the same time.
TEST(FileIndexListing, NewestFirstAndEqualTimesByPath) {
    TempFolder temp;
    const auto older = temp.write("Box/b.pdf", "");
    const auto newer = temp.write("Box/c.pdf", "");
    const auto same = temp.write("Box/a.pdf", "");
    // Setting every time explicitly, a year ahead, makes the order independent of how quickly the
    // files were written.
    const auto at = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365);
    std::filesystem::last_write_time(newer, at);
    std::filesystem::last_write_time(older, at - std::chrono::hours(1));
    std::filesystem::last_write_time(same, at - std::chrono::hours(1));
    FileIndex index({folderURL(temp / "Box")}, {}, std::nullopt);
    index.waitForInitialScan();
    EXPECT_THAT(paths(index.files({"pdf"}, 3)), ElementsAre(newer.string(), same.string(), older.string()));
}

// Folder search uses the longer words of the query (tax and docs, not my), then tops up to the
// limit from all folders, so the root and Music appear too.
TEST(FileIndexFolders, SearchesTheLongerWordsThenTopsUpFromAllFolders) {
    TempFolder temp;
    temp.write("Home/Taxes/2024/a.pdf", "");
    temp.write("Home/Docs/b.txt", "");
    temp.write("Home/Music/c.mp3", "");
    FileIndex index({folderURL(temp / "Home")}, {}, std::nullopt);
    index.waitForInitialScan();
    const auto found = paths(index.folders("my tax docs", 5));
    // Five folders exist counting Taxes/2024, and the superset check leaves their order open.
    ASSERT_EQ(found.size(), 5u);
    const std::vector<std::string> expected{(temp / "Home/Taxes").string(), (temp / "Home/Docs").string(),
                                            (temp / "Home/Music").string(), (temp / "Home").string()};
    EXPECT_THAT(found, testing::IsSupersetOf(expected));
    // A zero limit returns nothing, even when there are matches.
    EXPECT_THAT(index.folders("tax", 0), IsEmpty());
}

} // namespace
} // namespace kivo
