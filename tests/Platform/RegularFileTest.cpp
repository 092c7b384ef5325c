#include "Platform/RegularFile.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace kivo;
namespace fs = std::filesystem;

TEST(RegularFile, ReadsOnlySmallRegularFiles) {
    const kivo::test::TempFolder temp;
    const fs::path& folder = temp.path();
    std::ofstream(folder / "eight") << "12345678";
    std::ofstream(folder / "nine") << "123456789";
    fs::create_symlink(folder / "eight", folder / "linkToEight");
    fs::create_symlink("/dev/zero", folder / "linkToZero");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder / "fifo", folder / "linkToFifo");
    fs::create_directory(folder / "folder");

    struct Row {
        const char* name;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"eight", "12345678"},   {"nine", std::nullopt},       {"linkToEight", "12345678"},
        {"linkToZero", std::nullopt}, {"fifo", std::nullopt}, {"linkToFifo", std::nullopt},
        {"folder", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& row : rows) {
        auto data = readRegularFile((folder / row.name).string(), 8);
        EXPECT_EQ(data ? std::optional(stringOf(*data)) : std::nullopt, row.expected) << row.name;
    }
    EXPECT_EQ(readRegularFile((folder / "nine").string(), 9), bytesOf("123456789"));
    fs::remove_all(folder);
}
