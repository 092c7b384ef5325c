/*
 * Checks the formatting helpers and the file-search rows. It covers how a file's folder is
 * shortened against an optional home folder and how byte counts and days are written. It also
 * covers how a FileEntry becomes a Command whose detail joins folder, size and day, and how
 * FileRanker filters answered candidates and cuts entry lists into batches. The ranker tests build
 * candidates with the entries helper, so a candidate's key is c followed by its index in the list.
 */
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileFormat.h"
#include "KivoCore/Files/FileRanker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace kivo {
namespace {

using namespace std::chrono;

// One folder case; home is optional, and nullopt means the path is never shortened, as the noHome
// row shows.
struct FolderCase {
    const char* name;
    const char* file;
    std::optional<std::string> home;
    const char* expected;
};

class FileFormatFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(FileFormatFolder, ShortensTheHomeFolderByWholeComponents) {
    EXPECT_EQ(FileFormat::folder(Url::fileURL(GetParam().file), GetParam().home), GetParam().expected);
}

// The sibling rows pin that /home/ab is no prefix of /home/abc, so home matches by whole path
// components only; the folderEntry row shows that a folder URL yields its parent,
// /home/me/Projects, written as ~/Projects.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFormatFolder,
    testing::Values(FolderCase{"insideHome", "/home/me/Documents/a.txt", "/home/me", "~/Documents"},
                    FolderCase{"directlyInHome", "/home/me/b.txt", "/home/me", "~"},
                    FolderCase{"homeWithTrailingSlash", "/home/me/Docs/b.txt", "/home/me/", "~/Docs"},
                    FolderCase{"siblingSharingAPrefix", "/home/abc/x/c.txt", "/home/ab", "/home/abc/x"},
                    FolderCase{"siblingItself", "/home/abc/c.txt", "/home/ab", "/home/abc"},
                    FolderCase{"outsideHome", "/media/Disk/c.txt", "/home/me", "/media/Disk"},
                    FolderCase{"homeIsRoot", "/srv/c.txt", "/", "/srv"},
                    FolderCase{"noHome", "/home/me/c.txt", std::nullopt, "/home/me"},
                    FolderCase{"folderEntry", "/home/me/Projects/Kivo/", "/home/me", "~/Projects"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileFormatSize, WritesDecimalUnitsInTheLocale) {
    // Units step by 1000, not 1024. For example, 999,499 bytes is 999.499 KB and stays 999 KB, and
    // 1,234,567,890 bytes becomes 1.23 GB. Zero is spelled out rather than written as 0 KB.
    const std::pair<std::uint64_t, const char*> english[] = {
        {0, "Zero KB"},         {1, "1 byte"},         {999, "999 bytes"},     {1000, "1 KB"},
        {12'345, "12 KB"},      {999'499, "999 KB"},   {1'500'000, "1.5 MB"},  {2'000'000, "2 MB"},
        {1'234'567'890, "1.23 GB"},
    };
    for (const auto& [bytes, text] : english) EXPECT_EQ(FileFormat::size(bytes, Locale("en_US")), text) << bytes;
    EXPECT_EQ(FileFormat::size(1'500'000, Locale("de_DE")), "1,5 MB");
    // The largest counts still give a text.
    EXPECT_THAT(FileFormat::size(UINT64_MAX, Locale("en_US")), testing::EndsWith(" EB"));
}

TEST(FileFormatDay, TakesTheDayInUtc) {
    // 23:30 in a zone five hours west of UTC is already the next day in UTC.
    const auto lateEvening = sys_days{2024y / May / 17} + 23h + 30min + 5h;
    // Worked: May 17 at 23:30 plus 5h is May 18 at 04:30 UTC, so the day written is the 18th.
    EXPECT_EQ(FileFormat::day(lateEvening), "2024-05-18");
    EXPECT_EQ(FileFormat::day(sys_days{1999y / January / 2}), "1999-01-02");
}

TEST(FileRow, FileCommandCarriesItsFolderSizeAndDay) {
    const Url url = Url::fileURL("/srv/share/Report Q1.pdf");
    const FileEntry entry(url, 12'000, sys_days{2024y / May / 17} + 10h, FileEntry::Kind::file);
    const Command command(entry, std::nullopt);
    // The id is the kind word, a dot and the full path, so a file and a folder at the same path
    // get different ids.
    EXPECT_EQ(command.id(), "file./srv/share/Report Q1.pdf");
    EXPECT_EQ(command.title(), "Report Q1.pdf");
    EXPECT_EQ(command.kind(), Command::Kind::file);
    EXPECT_EQ(command.target(), Command::Target::file(url));
    // The detail line is folder, size and day joined by a middle dot. The size text is read back
    // from fileDetail, so the test does not fix its locale wording.
    ASSERT_TRUE(command.fileDetail());
    EXPECT_EQ(command.fileDetail()->folder, "/srv/share");
    EXPECT_EQ(command.fileDetail()->day, "2024-05-17");
    EXPECT_EQ(command.detail(),
              "/srv/share \u00b7 " + command.fileDetail()->size + " \u00b7 2024-05-17");
    EXPECT_TRUE(command.hint().empty());
    EXPECT_TRUE(command.shortcut().empty());
}

TEST(FileRow, FolderCommandSaysFolderAndHasNoSizeOrDay) {
    // The true argument marks the URL as a folder. A folder row puts the word Folder in place of
    // size and day and leaves both of those fields empty.
    const Command command(FileEntry::folder(Url::fileURL("/srv/share/Projects", true)), std::nullopt);
    EXPECT_EQ(command.id(), "folder./srv/share/Projects");
    EXPECT_EQ(command.title(), "Projects");
    EXPECT_EQ(command.kind(), Command::Kind::folder);
    EXPECT_EQ(command.detail(), "/srv/share \u00b7 Folder");
    EXPECT_EQ(command.fileDetail(), (Command::FileDetail{"/srv/share", "", ""}));
}

// Builds count plain file entries /f/0, /f/1 and so on, all with zero size and the distant-past
// date, so only their position tells them apart.
std::vector<FileEntry> entries(int count) {
    std::vector<FileEntry> list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(Url::fileURL("/f/" + std::to_string(i)), 0, FileEntry::distantPast, FileEntry::Kind::file);
    return list;
}

TEST(FileRankerHits, KeepsCandidatesAtOrAboveTheThresholdWhoseKindAgrees) {
    auto list = entries(3);
    list[2] = FileEntry::folder(Url::fileURL("/f/dir", true));
    // c0 at 0.5 shows the threshold is inclusive, and c1 at 0.49 falls just below it. c7 names no
    // entry in the three-entry list and is ignored.
    const std::map<std::string, double> probabilities{{"c0", 0.5}, {"c1", 0.49}, {"c2", 1.0}, {"c7", 1.0}};

    const auto plain = FileRanker::hits(probabilities, list, std::nullopt, std::nullopt);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].command, Command(list[0], std::nullopt));
    EXPECT_EQ(plain[1].probability, 1.0);

    // The answer saw the folder as a file: dropped even at 1.0.
    const std::map<std::string, FileEntry::Kind> kinds{{"c0", FileEntry::Kind::file}, {"c2", FileEntry::Kind::file}};
    // With a kinds map, a hit survives only if its stated kind matches the entry, so c2, a folder
    // stated as a file, is dropped. The empty map on the next line drops every candidate, since
    // none has a stated kind.
    const auto checked = FileRanker::hits(probabilities, list, kinds, std::nullopt);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].command, Command(list[0], std::nullopt));
    EXPECT_TRUE(FileRanker::hits(probabilities, list, std::map<std::string, FileEntry::Kind>{}, std::nullopt).empty());
}

TEST(FileRankerGroups, CutsIntoConsecutiveBatches) {
    const auto list = entries(251);
    // 251 entries in batches of 125 give 125, 125 and 1, in list order. An empty list gives no
    // batches rather than one empty batch.
    const auto batches = FileRanker::groups(list, 125);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 125u);
    EXPECT_EQ(batches[1].front(), list[125]);
    EXPECT_EQ(batches[2], std::vector<FileEntry>{list[250]});
    EXPECT_TRUE(FileRanker::groups({}, 125).empty());
}

} // namespace
} // namespace kivo
