// The index's shortcuts against the long way round on the real library: one name listing per
// form against three globs, and the cut listing of newest files against sorting every file.
#include "KivoCore/Files/CreationDates.h"
#include "KivoCore/Files/FileIndex.h"
#include "KivoCore/Files/FileNamePattern.h"
#include "tests/Support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace kivo {
namespace {

using test::TempFolder;

Url folderURL(const std::filesystem::path& path) { return Url::fileURL(path.string(), true); }

std::vector<std::string> paths(const std::vector<FileEntry>& list) {
    std::vector<std::string> result;
    for (const auto& entry : list) result.push_back(entry.url.path());
    return result;
}

TEST(FileNamePatternFit, TellsWhichOfTheThreeGlobsAPathAnswers) {
    using Fit = FileNamePattern::Fit;
    const struct {
        const char* form;
        const char* path;
        Fit fit;
    } cases[] = {
        {"report", "a/Report", Fit::name},
        {"report", "REPORT.pdf", Fit::nameAndExtension},
        {"report", "a/b/report.", Fit::nameAndExtension},
        {"report", "reports.txt", Fit::longer},
        {"report", "a/repo", Fit::none},
        {"report", "report/x.txt", Fit::none},
        {"sub/report", "x/sub/report.txt", Fit::nameAndExtension},
        {"sub/report", "report.txt", Fit::none},
        {"a*b", "a*b", Fit::name},
        {"a*b", "axb", Fit::none},
        {"cafe\u0301", "cafe\u0301", Fit::name},
        // A two-byte letter is two classes of its case forms' bytes: both cases, whole letters.
        {"caf\u00e9", "CAF\u00c9", Fit::name},
        {"caf\u00e9.txt", "x/Caf\u00e9.TXT", Fit::name},
        {"caf\u00e9", "caf\u00e9.md", Fit::nameAndExtension},
        {"caf\u00e9", "cafe\u0301", Fit::none},
        {"\u01c6ab", "\u01c5ab.txt", Fit::nameAndExtension},
        // Bytes of the letters' two cases can also spell another letter ("\u0402" from those of
        // "\u0442" and "\u0422"); the library lists it, and the exact-name check drops it.
        {"\u0442x", "\u0402x", Fit::name},
        // Letters whose case forms differ in length stay literal.
        {"stra\u00dfe", "STRA\u00dfE", Fit::name},
        {"stra\u00dfe", "STRA\u1e9eE", Fit::none},
        {"\u0130l", "il", Fit::none},
        // With no pieces, "**/" matches every path.
        {"", "a/b.txt", Fit::name},
    };
    for (const auto& [form, path, fit] : cases) EXPECT_EQ(FileNamePattern(form).fit(path), fit) << form << " " << path;
}

class NameListing : public testing::Test {
protected:
    NameListing() {
        // More files of one name than a glob returns, so each glob's own cut matters.
        for (int i = 0; i < 20; ++i) temp.write("Docs/d" + std::to_string(i) + "/report.pdf", "");
        for (const char* name :
             {"Report.PDF", "report.pdf.gz", "report", "report.", "reports.txt", "report-1.pdf", "REPORT.txt",
              "report.pdf.d/notes.txt", "Report/inside.txt", "sub/report/x.txt", "Tool.app/report.pdf",
              "caf\u00e9.txt", "cafe\u0301.md", "\u01c5ab.txt", "\u01c4ab.txt", "a*b.txt", "x[1].txt", "a,b.txt",
              "report{1}.txt", "r.md", "CAF\u00c9.TXT", "\u0402x.txt", "\u0422X.md", "STRA\u00dfE.txt"})
            temp.write(std::string("Docs/") + name, "");
        temp.write("More/report.md", "");
        temp.write("More/Reports/report", "");
    }
    TempFolder temp;
};

TEST_F(NameListing, OneListingPerFormFindsWhatThreeGlobsFind) {
    FileIndex index({folderURL(temp / "Docs"), folderURL(temp / "More")}, {}, std::nullopt);
    index.waitForInitialScan();
    const char* queries[] = {"report", "report.pdf", "REPORT.P", "report.pdf.gz", "sub/report", "report/inside",
                             "caf\u00e9", "cafe\u0301", "caf\u00e9.txt", "\u0442x", "stra\u00dfe", "\u01c5ab", "\u01c6ab", "a*b", "x[1]", "a,b", "report{1}",
                             "r", "", " report", "nothing"};
    for (const char* query : queries)
        for (const int limit : {1, 3, 16})
            for (const std::uint32_t cap : {FileIndex::nameListingCap, 4u}) {
                const auto threeCalls = paths(index.nameEntries(query, limit, 0));
                EXPECT_EQ(paths(index.nameEntries(query, limit, cap)), threeCalls)
                    << "query \"" << query << "\" limit " << limit << " cap " << cap;
            }
    // Not vacuous: 21 files named report.pdf (one in a package, never an entry) fill both the
    // `name` and the `name*` glob, each cut at 16.
    const auto found = paths(index.nameEntries("report.pdf", 16));
    const auto named = std::count_if(found.begin(), found.end(), [](const std::string& path) { return path.ends_with("/report.pdf"); });
    EXPECT_GT(named, 16);
    EXPECT_LE(named, 32);
    EXPECT_EQ(std::count(found.begin(), found.end(), (temp / "Docs/Tool.app/report.pdf").string()), 0);
}

std::vector<std::pair<std::string, int>> ranked(const std::vector<LocalHit>& hits) {
    std::vector<std::pair<std::string, int>> result;
    for (const auto& hit : hits) result.emplace_back(hit.command.id(), hit.score);
    return result;
}

TEST_F(NameListing, OverlappedSearchesGiveTheHitsOfSerialOnes) {
    FileIndex index({folderURL(temp / "Docs"), folderURL(temp / "More")}, {}, std::nullopt);
    index.waitForInitialScan();
    const char* queries[] = {"report.pdf", "report", "caf\u00e9.txt", "More", "r", "", "nothing"};
    std::map<std::string, std::vector<std::pair<std::string, int>>> serial;
    for (const char* query : queries) serial[query] = ranked(index.filenameHits(query, 16, false));
    // Not vacuous: exact names and fuzzy hits both take part.
    int exact = 0, fuzzy = 0;
    for (const auto& [query, hits] : serial)
        for (const auto& hit : hits) ++(hit.second == 1000 ? exact : fuzzy);
    EXPECT_GT(exact, 16);
    EXPECT_GT(fuzzy, 8);

    // Several callers at once, each overlapping its own calls.
    std::vector<std::thread> callers;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                for (const char* query : queries)
                    if (ranked(index.filenameHits(query, 16)) != serial.at(query)) ++mismatches;
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(mismatches, 0);
}

// The later of creation and modification date, as the listing orders files.
FileEntry::Date recency(const FileEntry& entry) {
    struct statx info {};
    if (::statx(AT_FDCWD, entry.url.path().c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return entry.modified;
    const FileEntry::Date created(std::chrono::duration_cast<FileEntry::Date::duration>(
        std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
    return std::max(created, entry.modified);
}

std::vector<std::string> newest(std::vector<FileEntry> all, std::size_t limit) {
    std::vector<std::pair<FileEntry::Date, std::string>> dated;
    for (const auto& entry : all) dated.emplace_back(recency(entry), entry.url.path());
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> result;
    for (std::size_t i = 0; i < std::min(limit, dated.size()); ++i) result.push_back(dated[i].second);
    return result;
}

TEST(NewestFiles, CuttingPageByPageKeepsTheNewestOfEveryFile) {
    TempFolder temp;
    const auto at = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365);
    // Two pages of files; some share a modification date ahead of their creation, so the path
    // breaks the tie, and some of the newest sit on the second page.
    int pdfs = 0, mds = 0;
    for (std::uint32_t i = 0; i < FileIndex::pageSize + 200; ++i) {
        const std::string extension = i % 5 == 0 ? "PDF" : i % 5 == 1 ? "MD" : i % 5 == 2 ? "txt" : "pdf";
        const auto file = temp.write("Box/d" + std::to_string(i % 37) + "/f" + std::to_string(i) + "." + extension, "");
        if (i % 7 == 0) std::filesystem::last_write_time(file, at - std::chrono::hours(i % 3));
        if (extension == "MD") {
            ++mds;
        } else if (extension != "txt") {
            ++pdfs;
        }
    }
    temp.write("Box/Tool.app/inside.pdf", "");
    // A folder inside another lists its files twice; each is kept once.
    FileIndex index({folderURL(temp / "Box"), folderURL(temp / "Box/d3")}, {}, std::nullopt);
    index.waitForInitialScan();

    const auto everyPdf = index.files({{{"pdf"}, 100'000}});
    const auto everyMd = index.files({{{"md", "MD"}, 100'000}});
    EXPECT_EQ(static_cast<int>(everyPdf.size()), pdfs);
    EXPECT_EQ(static_cast<int>(everyMd.size()), mds);
    EXPECT_EQ(paths(everyPdf), newest(everyPdf, everyPdf.size()));

    for (const int limit : {1, 7, 250, 3000}) {
        const auto both = paths(index.files({{{"pdf"}, limit}, {{"md"}, 3}}));
        auto expected = newest(everyPdf, limit);
        const auto md = newest(everyMd, 3);
        expected.insert(expected.end(), md.begin(), md.end());
        EXPECT_EQ(both, expected) << "limit " << limit;
    }
}

// The extensions globbed in parts at once must list exactly what one glob lists: a file that
// two parts find counts once, pages and cuts run within each part, and a folder with more
// files than it may list lists those one glob would.
TEST(NewestFiles, GlobsInPartsListWhatOneGlobLists) {
    TempFolder temp;
    const auto at = std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365);
    const char* extensions[] = {"pdf", "PDF", "Pdf", "md", "MD", "txt", "tar.gz", "gz", "jpg"};
    // More than a page of pdf files alone, so a part pages too.
    for (std::uint32_t i = 0; i < 2 * FileIndex::pageSize + 300; ++i) {
        const char* extension = i % 2 == 0 ? "pdf" : extensions[(i / 2) % std::size(extensions)];
        const auto file = temp.write("Box/d" + std::to_string(i % 29) + "/f" + std::to_string(i) + "." + extension, "");
        if (i % 11 == 0) std::filesystem::last_write_time(file, at - std::chrono::hours(i % 4));
    }
    temp.write("Box/Tool.app/inside.pdf", "");
    temp.write("Box/{odd}/a,b.md", "");
    FileIndex index({folderURL(temp / "Box"), folderURL(temp / "Box/d3")}, {}, std::nullopt);
    index.waitForInitialScan();

    using Groups = std::vector<FileIndex::CandidateGroup>;
    const Groups cases[] = {
        {{{"pdf"}, 250}, {{"md"}, 3}},
        {{{"pdf", "txt", "md", "jpg"}, 100'000}},
        // An extension in two groups belongs to the first; its other case changes nothing.
        {{{"pdf"}, 5}, {{"PDF", "md"}, 7}, {{"txt"}, 1}},
        // "f.tar.gz" is found by the globs of both "gz" and "tar.gz".
        {{{"tar.gz"}, 40}, {{"gz"}, 60}, {{"txt", "jpg"}, 2}},
        {{{"jpg"}, 1}, {{"gz"}, 1}, {{"md"}, 1}, {{"txt"}, 1}, {{"pdf"}, 1}},
    };
    for (const auto& groups : cases) {
        ASSERT_GT(FileIndex::extensionPatterns(groups, FileIndex::listingGlobs).size(), 1u);
        const auto one = paths(index.files(groups, {}, 1));
        ASSERT_FALSE(one.empty());
        for (const std::size_t globs : {2u, 3u, 4u, 8u}) EXPECT_EQ(paths(index.files(groups, {}, globs)), one) << globs << " globs";
        // A root lists at most this many files; each part could list them all on its own.
        const std::uint32_t cap = 700;
        const auto capped = paths(index.files(groups, {}, 1, cap));
        EXPECT_EQ(paths(index.files(groups, {}, 4, cap)), capped);
    }
    // Not vacuous: the cap leaves files out of the listing.
    const Groups every{{{"pdf", "txt", "md", "jpg"}, 100'000}};
    EXPECT_LT(index.files(every, {}, 4, 700).size(), index.files(every).size());
}

// Creation dates read ahead into memory must list what reading each file would, even after a
// file was replaced by a newer one with the old modification date and size.
TEST(NewestFiles, RememberedCreationDatesGiveWhatTheFileSystemGives) {
    TempFolder temp;
    if (!CreationDates::keepsChangeTimes(temp.path().c_str())) GTEST_SKIP() << "dates are not remembered on this file system";
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::vector<std::filesystem::path> written;
    for (int i = 0; i < 40; ++i) {
        written.push_back(temp.write("Box/d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".pdf", "12"));
        std::filesystem::last_write_time(written.back(), longAgo);
    }
    temp.write("Box/Tool.app/inside.pdf", "");
    temp.write("Box/d0/notes.txt", "");
    // The index's folders count as settled, as a user's folders would be.
    auto dates = std::make_shared<CreationDates>([] { return std::chrono::system_clock::now() + std::chrono::hours(1); });
    {
        FileIndex warming({folderURL(temp / "Box")}, {}, std::nullopt, dates);
        warming.warmCreationDates();
    }
    // Every file but the one in the package.
    EXPECT_EQ(dates->size(), written.size() + 1);

    const auto replacement = temp.write("f7.tmp", "ab");
    std::filesystem::last_write_time(replacement, longAgo);
    std::filesystem::rename(replacement, written[7]);
    FileIndex index({folderURL(temp / "Box")}, {}, std::nullopt, dates);
    index.waitForInitialScan();

    const auto every = index.files({{{"pdf"}, 100}});
    ASSERT_EQ(every.size(), written.size());
    EXPECT_EQ(paths(every), newest(every, every.size()));
    EXPECT_EQ(paths(index.files({{{"pdf"}, 1}})), std::vector<std::string>{written[7].string()});
}

} // namespace
} // namespace kivo
