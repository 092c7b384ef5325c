#pragma once
// Our declaration of the part of libfff_c's C interface that the file index calls, written from
// the library's published documentation. Only the records we read are declared, each up to the
// last field we use; the static_asserts pin those offsets so that a mismatch fails the build,
// and tests/KivoCore/Files/FffLayoutTest.cpp checks them against the real library.
#include <cstddef>
#include <cstdint>

extern "C" {

// The envelope every call except the item getters returns; freed with fff_free_result, which
// leaves `handle` alone.
struct FffResult {
    bool success;
    char* error;       // UTF-8 message or null
    void* handle;      // instance or result list
    int64_t int_value; // fff_wait_for_scan: 1 once the initial scan is complete
};

// Versioned options: the library reads the fields its `version` names and no others.
struct FffCreateOptions {
    uint32_t version;
    const char* base_path;
    const char* frecency_db_path;  // null: no frecency database is written
    const char* history_db_path;   // null: no query history is written
    bool enable_mmap_cache;
    bool enable_content_indexing;
    bool watch;                    // keep the index current while the instance lives (its watcher
                                   // wakes about 40 times a second even when nothing changes)
    bool ai_mode;
    const char* log_file_path;
    const char* log_level;
    uint64_t cache_budget_max_files;
    uint64_t cache_budget_max_bytes;
    uint64_t cache_budget_max_file_size;
    bool enable_fs_root_scanning;
    bool enable_home_dir_scanning;
    bool follow_symlinks;
    bool enforce_grep_time_budget;
};

// The list a glob returns; `count` items, fetched one by one through the getter.
struct FffSearchResult {
    void* items;
    void* scores;
    uint32_t count;
};
struct FffFileItem {
    char* relative_path;
    char* file_name;
    char* git_status;
    uint64_t size;
    uint64_t modified;  // seconds since 1970
};

struct FffDirSearchResult {
    void* items;
    void* scores;
    uint32_t count;
};
struct FffDirItem {
    char* relative_path;
};

struct FffMixedSearchResult {
    void* items;
    void* scores;
    uint32_t count;
};
struct FffMixedItem {
    uint8_t item_type;  // 1 = folder, otherwise a file
    char* relative_path;
    char* display_name;
    char* git_status;
    uint64_t size;
    uint64_t modified;  // seconds since 1970
};

FffResult* fff_create_instance_with(const FffCreateOptions* options);
void fff_destroy(void* instance);
FffResult* fff_wait_for_scan(void* instance, uint64_t timeout_ms);
// Starts a new scan in the background; searches answer from the previous one until it ends.
FffResult* fff_scan_files(void* instance);
bool fff_is_scanning(void* instance);
FffResult* fff_search_mixed(void* instance, const char* query, const char* current_file, uint32_t max_threads,
                            uint32_t page_index, uint32_t page_size, int32_t combo_boost_multiplier,
                            uint32_t min_combo_count);
FffResult* fff_search_directories(void* instance, const char* query, const char* current_file, uint32_t max_threads,
                                  uint32_t page_index, uint32_t page_size);
FffResult* fff_glob(void* instance, const char* pattern, const char* current_file, uint32_t max_threads,
                    uint32_t page_index, uint32_t page_size);
const FffMixedItem* fff_mixed_search_result_get_item(const FffMixedSearchResult* list, uint32_t index);
const FffDirItem* fff_dir_search_result_get_item(const FffDirSearchResult* list, uint32_t index);
const FffFileItem* fff_search_result_get_item(const FffSearchResult* list, uint32_t index);
void fff_free_mixed_search_result(FffMixedSearchResult* list);
void fff_free_dir_search_result(FffDirSearchResult* list);
void fff_free_search_result(FffSearchResult* list);
void fff_free_result(FffResult* result);

// Pointer arithmetic done by the library itself; the layout test compares it with ours.
const void* fff_ptr_offset(const void* base, uintptr_t byte_offset);

} // extern "C"

static_assert(offsetof(FffResult, success) == 0);
static_assert(offsetof(FffResult, error) == 8);
static_assert(offsetof(FffResult, handle) == 16);
static_assert(offsetof(FffResult, int_value) == 24);

static_assert(offsetof(FffCreateOptions, version) == 0);
static_assert(offsetof(FffCreateOptions, base_path) == 8);
static_assert(offsetof(FffCreateOptions, watch) == 34);
static_assert(offsetof(FffCreateOptions, follow_symlinks) == 82);
static_assert(sizeof(FffCreateOptions) == 88);

static_assert(offsetof(FffSearchResult, count) == 16);
static_assert(offsetof(FffDirSearchResult, count) == 16);
static_assert(offsetof(FffMixedSearchResult, count) == 16);

static_assert(offsetof(FffFileItem, relative_path) == 0);
static_assert(offsetof(FffFileItem, size) == 24);
static_assert(offsetof(FffFileItem, modified) == 32);
static_assert(offsetof(FffDirItem, relative_path) == 0);
static_assert(offsetof(FffMixedItem, item_type) == 0);
static_assert(offsetof(FffMixedItem, relative_path) == 8);
static_assert(offsetof(FffMixedItem, size) == 32);
static_assert(offsetof(FffMixedItem, modified) == 40);
