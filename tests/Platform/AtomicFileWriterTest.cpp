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
