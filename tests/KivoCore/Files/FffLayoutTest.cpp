// Our declaration of the library's records against the library itself: each field we read
// directly must hold what the library's own getters return.
#include "fff/FffOwned.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

extern "C" {
bool fff_result_get_success(const FffResult*);
const char* fff_result_get_error(const FffResult*);
void* fff_result_get_handle(const FffResult*);
int64_t fff_result_get_int_value(const FffResult*);
uint32_t fff_search_result_get_count(const FffSearchResult*);
const char* fff_file_item_get_relative_path(const FffFileItem*);
uint64_t fff_file_item_get_size(const FffFileItem*);
uint64_t fff_file_item_get_modified(const FffFileItem*);
}

namespace kivo {
namespace {

TEST(FffLayout, RecordsMatchTheLibrary) {
    test::TempFolder temp;
    const auto file = temp.write("Root/sub/report.txt", "twelve bytes");
    const std::string root = (temp / "Root").string();

    FffCreateOptions options{};
    options.version = 2;
    options.base_path = root.c_str();
    options.watch = true;
    fff::Result created(fff_create_instance_with(&options));
    ASSERT_TRUE(created);
    ASSERT_EQ(created->success, fff_result_get_success(created.get()));
    ASSERT_TRUE(created->success) << (created->error ? created->error : "");
    ASSERT_EQ(created->handle, fff_result_get_handle(created.get()));
    void* instance = created->handle;

    bool scanned = false;
    for (int poll = 0; poll < 100 && !scanned; ++poll) {
        fff::Result wait(fff_wait_for_scan(instance, 1));
        ASSERT_TRUE(wait);
        EXPECT_EQ(wait->int_value, fff_result_get_int_value(wait.get()));
        scanned = wait->success && wait->int_value == 1;
        if (!scanned) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(scanned);

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    {
        fff::Result glob(fff_glob(instance, "**/*.txt", nullptr, 0, 0, 10));
        ASSERT_TRUE(glob && glob->success);
        auto* list = static_cast<FffSearchResult*>(glob->handle);
        ASSERT_EQ(list->count, fff_search_result_get_count(list));
        ASSERT_EQ(list->count, 1u);
        const FffFileItem* item = fff_search_result_get_item(list, 0);
        EXPECT_STREQ(item->relative_path, "sub/report.txt");
        EXPECT_STREQ(item->relative_path, fff_file_item_get_relative_path(item));
        EXPECT_EQ(item->size, 12u);
        EXPECT_EQ(item->size, fff_file_item_get_size(item));
        EXPECT_EQ(item->modified, static_cast<uint64_t>(info.st_mtime));
        EXPECT_EQ(item->modified, fff_file_item_get_modified(item));
        fff_free_search_result(list);
    }
    {
        fff::MixedListing mixed(fff_search_mixed(instance, "report", nullptr, 0, 0, 10, 0, 0));
        ASSERT_GE(mixed.count(), 1u);
        const FffMixedItem* item = fff_mixed_search_result_get_item(mixed.list(), 0);
        EXPECT_EQ(item->item_type, 0);
        EXPECT_STREQ(item->relative_path, "sub/report.txt");
        EXPECT_STREQ(item->display_name, "report.txt");
        EXPECT_EQ(item->size, 12u);
        EXPECT_EQ(item->modified, static_cast<uint64_t>(info.st_mtime));
    }
    {
        fff::DirListing dirs(fff_search_directories(instance, "sub", nullptr, 0, 0, 10));
        bool found = false;
        for (uint32_t i = 0; i < dirs.count(); ++i)
            found = found || std::string(fff_dir_search_result_get_item(dirs.list(), i)->relative_path) == "sub/";
        EXPECT_TRUE(found);
    }
    fff_destroy(instance);

    FffCreateOptions missing{};
    missing.version = 2;
    const std::string nowhere = (temp / "Nowhere").string();
    missing.base_path = nowhere.c_str();
    fff::Result refused(fff_create_instance_with(&missing));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(refused->error, fff_result_get_error(refused.get()));
    EXPECT_NE(refused->error, nullptr);
}

} // namespace
} // namespace kivo
