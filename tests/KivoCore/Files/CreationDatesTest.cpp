// Remembered creation dates against the file system: what is read again, and when.
#include "KivoCore/Files/CreationDates.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

namespace kivo {
namespace {

using test::TempFolder;

// Counts the file system readings and tells which paths were read.
struct CountingReader {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::set<std::string>> read = std::make_shared<std::set<std::string>>();

    CreationDates::Reader reader() const {
        return [*this](const std::string& path) {
            ++*count;
            std::lock_guard lock(*mutex);
            read->insert(path);
            return CreationDates::readFromDisk(path);
        };
    }
    std::set<std::string> take() const {
        std::lock_guard lock(*mutex);
        count->store(0);
        return std::exchange(*read, {});
    }
};

// Folders written by the test have not settled by the real clock; this one runs an hour ahead.
FileEntry::Date anHourAhead() { return std::chrono::system_clock::now() + std::chrono::hours(1); }

std::vector<CreationDates::Created> dated(CreationDates& dates, const std::vector<std::string>& paths) {
    std::vector<CreationDates::File> files;
    for (const auto& path : paths) files.push_back({path, std::nullopt});
    dates.date(files);
    std::vector<CreationDates::Created> result;
    for (const auto& file : files) result.push_back(file.created);
    return result;
}

std::vector<CreationDates::Created> fromDisk(const std::vector<std::string>& paths) {
    std::vector<CreationDates::Created> result;
    for (const auto& path : paths) result.push_back(CreationDates::readFromDisk(path).created);
    return result;
}

class CreationDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CreationDates::keepsChangeTimes(temp.path().c_str()))
            GTEST_SKIP() << "the temp folder's file system is not one whose dates are remembered";
        for (const char* name : {"A/one.pdf", "A/two.pdf", "B/three.pdf", "B/C/four.pdf"})
            paths.push_back(temp.write(name, "1234").string());
    }

    // Replaces a file by another of the same size and modification time under its name.
    void replace(const std::string& path) {
        const auto modified = std::filesystem::last_write_time(path);
        const auto other = temp.write("elsewhere.tmp", "abcd");
        std::filesystem::last_write_time(other, modified);
        std::filesystem::rename(other, path);
    }

    TempFolder temp;
    std::vector<std::string> paths;
};

TEST_F(CreationDatesTest, RemembersEveryDateUntilItsFolderChanges) {
    CountingReader counting;
    CreationDates dates(anHourAhead, counting.reader());
    dates.fill(paths);
    EXPECT_EQ(counting.take().size(), paths.size());
    EXPECT_EQ(dates.size(), paths.size());
    EXPECT_GT(dates.memoryBytes(), 0u);

    EXPECT_EQ(dated(dates, paths), fromDisk(paths));
    EXPECT_TRUE(counting.take().empty());

    // A new file under an old name: its folder is read again, the others are not.
    const auto before = CreationDates::readFromDisk(paths[0]).created;
    replace(paths[0]);
    ASSERT_NE(CreationDates::readFromDisk(paths[0]).created, before);
    EXPECT_EQ(dated(dates, paths), fromDisk(paths));
    EXPECT_EQ(counting.take(), (std::set<std::string>{paths[0], paths[1]}));

    // A file added to a folder changes it as well; a subfolder's change leaves its parent alone.
    temp.write("B/C/five.pdf", "");
    EXPECT_EQ(dated(dates, paths), fromDisk(paths));
    EXPECT_EQ(counting.take(), (std::set<std::string>{paths[3]}));

    // The same folder by another inode (moved away and back from a copy) is read again.
    std::filesystem::copy(temp / "A", temp / "A2");
    std::filesystem::rename(temp / "A", temp / "old-A");
    std::filesystem::rename(temp / "A2", temp / "A");
    EXPECT_EQ(dated(dates, paths), fromDisk(paths));
    EXPECT_EQ(counting.take(), (std::set<std::string>{paths[0], paths[1]}));
}

// The calls of one pass check a folder once; the next pass sees what changed since.
TEST_F(CreationDatesTest, APassChecksEachFolderOnce) {
    CountingReader counting;
    CreationDates dates(anHourAhead, counting.reader());
    dates.fill(paths);
    counting.take();
    const auto remembered = fromDisk(paths);
    const std::uint64_t pass = dates.newPass();
    const auto inPass = [&] {
        std::vector<CreationDates::File> files;
        for (const auto& path : paths) files.push_back({path, std::nullopt});
        dates.date(files, 1, pass);
        std::vector<CreationDates::Created> result;
        for (const auto& file : files) result.push_back(file.created);
        return result;
    };
    EXPECT_EQ(inPass(), remembered);
    replace(paths[0]);
    EXPECT_EQ(inPass(), remembered);
    EXPECT_EQ(counting.take(), std::set<std::string>{});
    // A call of its own, and any later pass, checks the folder again.
    EXPECT_EQ(dated(dates, paths), fromDisk(paths));
    EXPECT_NE(dated(dates, paths), remembered);
    EXPECT_EQ(counting.take(), (std::set<std::string>{paths[0], paths[1]}));
}

TEST_F(CreationDatesTest, ReadsEveryTimeWhatCannotBeRemembered) {
    // Real clock: folders just written have not settled.
    CountingReader settling;
    CreationDates fresh({}, settling.reader());
    dated(fresh, paths);
    EXPECT_EQ(dated(fresh, paths), fromDisk(paths));
    EXPECT_EQ(settling.count->load(), 2 * static_cast<int>(paths.size()));
    EXPECT_EQ(fresh.size(), 0u);

    // A link's target can change elsewhere; a missing file has no date.
    const auto target = temp.write("Elsewhere/target.pdf", "");
    std::filesystem::create_symlink(target, temp / "A/link.pdf");
    const std::vector<std::string> odd{(temp / "A/link.pdf").string(), (temp / "A/missing.pdf").string(), "relative.pdf"};
    CountingReader counting;
    CreationDates dates(anHourAhead, counting.reader());
    EXPECT_EQ(dated(dates, odd), fromDisk(odd));
    EXPECT_TRUE(dated(dates, odd)[0].has_value());
    EXPECT_FALSE(dated(dates, odd)[1].has_value());
    EXPECT_EQ(counting.count->load(), 3 * static_cast<int>(odd.size()));
    EXPECT_EQ(dates.size(), 0u);
}

} // namespace
} // namespace kivo
