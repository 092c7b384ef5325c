#include "Kivo/Runner/ProgramLookup.h"

#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kivo;

namespace {

namespace fs = std::filesystem;

class ProgramLookupTest : public ::testing::Test {
protected:
    fs::path make(const fs::path& relative, bool executable) {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return path;
    }

    kivo::test::TempFolder temp;
    const fs::path folder = temp.path();
};

} // namespace

TEST_F(ProgramLookupTest, APathIsUsedWhereItIsElseItsNameIsSearchedInOrder) {
    const fs::path local = make("local/bin/pactl", true);
    make("usr/bin/pactl", true);
    make("usr/bin/xset", false);  // not executable: as good as missing
    fs::create_directories(folder / "usr/bin/folder-tool");
    const fs::path system = make("usr/bin/systemctl", true);
    // Empty and relative entries would mean the working folder, which is never searched.
    const ProgramLookup lookup("::relative:" + (folder / "local/bin").string() + ":" + (folder / "usr/bin/").string());

    EXPECT_EQ(lookup.find(system.string()), system.string());
    EXPECT_EQ(lookup.find("/no/such/folder/pactl").value_or(""), local.string()) << "kept elsewhere: found by name";
    EXPECT_EQ(lookup.find("pactl").value_or(""), local.string());
    EXPECT_EQ(lookup.find((folder / "usr/bin/xset").string()), std::nullopt);
    EXPECT_EQ(lookup.find("xset"), std::nullopt);
    EXPECT_EQ(lookup.find("folder-tool"), std::nullopt);
    EXPECT_EQ(lookup.find("gnome-screenshot"), std::nullopt);
    EXPECT_EQ(lookup.find(""), std::nullopt);
    EXPECT_EQ(lookup.find("/usr/bin/"), std::nullopt);
    EXPECT_EQ(ProgramLookup("").find("pactl"), std::nullopt);
}

TEST_F(ProgramLookupTest, TheWorkingFolderIsNeverSearched) {
    make("pactl", true);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const ProgramLookup lookup(":.:bin");
    EXPECT_EQ(lookup.find("pactl"), std::nullopt);
    fs::current_path(before);
}
