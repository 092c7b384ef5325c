#pragma once
// Creation dates of files kept in memory, folder by folder, so that listing the newest files
// does not ask the file system for every file again.
//
// A file's creation date never changes while the same file has its name. Another file can
// take that name only by a link, unlink or rename in its folder, and each of those moves the
// folder's change time on, which no program can set back. So the remembered dates of a folder
// hold while the folder has the device, inode and change and modification times it had when
// they were read. A folder changed less than `settle` before that reading could change again
// within the same clock tick unseen, so its dates are only remembered once it has settled.
// Links are always read again (their target can be replaced elsewhere), and only file systems
// known to keep these times faithfully are trusted at all.
#include "KivoCore/Files/FileEntry.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kivo {

class CreationDates {
public:
    // None where the file system keeps no creation date or the file cannot be read.
    using Created = std::optional<FileEntry::Date>;
    // One reading of the file system; `lasting` when it may be remembered for the folder.
    struct Reading {
        Created created;
        bool lasting = false;
    };
    using Reader = std::function<Reading(const std::string& path)>;
    using Now = std::function<FileEntry::Date()>;
    struct File {
        std::string_view path;  // absolute
        Created created;
    };

    static constexpr std::chrono::seconds defaultSettle{2};

    // The reader is called from several threads at once.
    explicit CreationDates(Now now = {}, Reader reader = {}, std::chrono::nanoseconds settle = defaultSettle);

    // Dates every file, from memory where its folder is unchanged, otherwise from the file
    // system on up to `threads` threads; what was read is remembered where it may be. Each
    // folder is checked once per call, or once per `pass` for the calls that share one.
    void date(std::span<File> files, unsigned threads = 4, std::uint64_t pass = 0);
    // A pass for the calls that date one listing, so that a folder those calls touch many
    // times is checked only the first time. Calls of one pass may run at once.
    std::uint64_t newPass();
    // Reads and remembers the dates of these files ahead of a listing; stops early on `stop`.
    void fill(const std::vector<std::string>& paths, std::stop_token stop = {});

    // Dates remembered, and about how much memory they take.
    std::size_t size() const;
    std::size_t memoryBytes() const;

    static Reading readFromDisk(const std::string& path);
    // Whether the folder's file system is one whose dates are remembered.
    static bool keepsChangeTimes(const char* path);

private:
    struct Identity {
        std::uint32_t deviceMajor = 0, deviceMinor = 0;
        std::uint64_t inode = 0;
        std::int64_t changedSeconds = 0, modifiedSeconds = 0;
        std::uint32_t changedNanoseconds = 0, modifiedNanoseconds = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Name {
        std::uint32_t offset;
        std::uint32_t length;
        std::int64_t created;  // nanoseconds since 1970, or noDate
    };
    struct Folder {
        std::optional<Identity> identity;
        bool trustedFileSystem = false;
        bool trusted = false;
        std::uint64_t epoch = 0;      // moves on whenever the remembered names are dropped
        std::uint64_t checkedIn = 0;  // the call or pass of date() that last checked the folder
        bool sorted = true;
        std::string text;             // the names, back to back
        std::vector<Name> names;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::int64_t noDate = INT64_MIN;

    void check(const std::string& path, Folder& folder, std::uint64_t call);
    std::optional<std::int64_t> remembered(Folder& folder, std::string_view name);

    Now now_;
    Reader reader_;
    std::chrono::nanoseconds settle_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Folder, Hash, std::equal_to<>> folders_;
    std::uint64_t calls_ = 0;
};

} // namespace kivo
