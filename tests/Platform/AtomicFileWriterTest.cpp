#include "Platform/Bytes.h"
#include "Platform/Linux/AtomicFileWriter.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using kivo::AtomicFileWriter;
using kivo::test::TempFolder;
using kivo::test::readFile;
using kivo::test::writeFile;

namespace {

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFileWriter, ReplacesTheFileAndLeavesNothingElseBehind) {
    TempFolder folder;
    auto path = folder / "state";
    writeFile(path, "old content that is longer");
    EXPECT_TRUE(AtomicFileWriter().write(path, kivo::bytesOf("new")));
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"state"});
}

TEST(AtomicFileWriter, CreatesMissingFolders) {
    TempFolder folder;
    auto path = folder.path() / "a" / "b" / "state";
    EXPECT_TRUE(AtomicFileWriter().write(path, kivo::bytesOf("x")));
    EXPECT_EQ(readFile(path), "x");
}

TEST(AtomicFileWriter, AWriteFailingMidwayKeepsTheOldFileAndRemovesItsTemporaryFile) {
    TempFolder folder;
    auto path = folder / "state";
    writeFile(path, "old");
    AtomicFileWriter failing([](int descriptor, std::span<const std::uint8_t> bytes) {
        AtomicFileWriter::writeAll(descriptor, bytes.first(3));
        return false;
    });
    EXPECT_FALSE(failing.write(path, kivo::bytesOf("new content")));
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"state"});
}

TEST(AtomicFileWriter, FailsWhenTheTargetCannotBeReplaced) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "occupied" / "child");
    EXPECT_FALSE(AtomicFileWriter().write(folder / "occupied", kivo::bytesOf("x")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "occupied" / "child"));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"occupied"});
}

TEST(AtomicFileWriter, ReplaceGivesTheAskedPermissionsAndSaysWhyItFailed) {
    TempFolder folder;
    EXPECT_FALSE(AtomicFileWriter().replace(folder / "shared", kivo::bytesOf("x"), 0644));
    EXPECT_EQ(std::filesystem::status(folder / "shared").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);

    std::filesystem::create_directories(folder / "occupied" / "child");
    EXPECT_EQ(AtomicFileWriter().replace(folder / "occupied", kivo::bytesOf("x")), std::errc::is_a_directory);
    AtomicFileWriter failing([](int, std::span<const std::uint8_t>) {
        errno = ENOSPC;
        return false;
    });
    EXPECT_EQ(failing.replace(folder / "full", kivo::bytesOf("x")), std::errc::no_space_on_device);
    EXPECT_FALSE(std::filesystem::exists(folder / "full"));
}

// What a kill between creating the temporary file and renaming it leaves goes at the next start;
// the file itself, names that only look alike, other writers' files and anything not a plain
// file stay.
TEST(AtomicFileWriter, RemovesTheLeftoversOfInterruptedWritesAndNothingElse) {
    TempFolder folder;
    const auto path = folder / "defaults.plist";
    writeFile(path, "the settings");
    for (const char* name : {".defaults.plist.aZ09xQ", ".defaults.plist.000000"}) writeFile(folder / name, "partial");
    const std::vector<std::string> kept = {
        ".defaults.plist.tmp",     ".defaults.plist.ABCDEFG", ".defaults.plist.ABCDE",  ".defaults.plist.AB-DEF",
        ".defaults.plist.ABC.EF",  "defaults.plist.ABCDEF",   ".defaults.plistXABCDEF", ".other.plist.ABCDEF",
        "..defaults.plist.ABCDEF", ".defaults.plist.",        "defaults.plist.unreadable-20260101T000000Z"};
    for (const auto& name : kept) writeFile(folder / name, "someone else's");
    // Named as ours, but no file of ours: a folder, and a link to a file elsewhere.
    std::filesystem::create_directory(folder / ".defaults.plist.FOLDER");
    writeFile(folder / "target", "elsewhere");
    std::filesystem::create_symlink(folder / "target", folder / ".defaults.plist.LINKED");
    // The same name in a subfolder is another file's.
    writeFile(folder / "sub/.defaults.plist.ABCDEF", "deeper");

    EXPECT_EQ(AtomicFileWriter::removeLeftovers(path), 2u);
    std::vector<std::string> expected = kept;
    for (const char* name : {"defaults.plist", ".defaults.plist.FOLDER", "target", ".defaults.plist.LINKED", "sub"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(folder.path()), expected);
    EXPECT_EQ(readFile(path), "the settings");
    EXPECT_EQ(readFile(folder / "target"), "elsewhere");
    EXPECT_EQ(readFile(folder / "sub/.defaults.plist.ABCDEF"), "deeper");
    EXPECT_EQ(AtomicFileWriter::removeLeftovers(folder / "missing/defaults.plist"), 0u);
}
