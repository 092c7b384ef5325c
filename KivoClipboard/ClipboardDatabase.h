#pragma once
// The one SQLite connection to the clipboard history file: creates it owner-only, configures it,
// brings older layouts up to the current one (refusing newer ones) and runs prepared statements with
// bound values. A statement refused because nothing may be written there (a read-only file system,
// no permission) is ClipboardFileError(readOnly) with the cause; every other statement failure is
// ClipboardError(storage). A file in a folder that cannot be written is opened read-only, so the
// history can still be read. Not thread-safe: the store that owns it runs one operation at a time.
#include "Platform/Bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kivo {

class ClipboardDatabase {
public:
    // The layout this code writes; older ones are migrated, newer ones refused.
    static constexpr int currentVersion = 4;

    // One bound statement parameter. An empty blob stays a zero-length blob, never NULL.
    struct Null {
        friend bool operator==(Null, Null) = default;
    };
    using Value = std::variant<std::string, std::int64_t, double, Bytes, Null>;
    static Value text(std::string value) { return Value(std::in_place_type<std::string>, std::move(value)); }
    static Value integer(std::int64_t value) { return Value(std::in_place_type<std::int64_t>, value); }
    static Value real(double value) { return Value(std::in_place_type<double>, value); }
    static Value blob(Bytes value) { return Value(std::in_place_type<Bytes>, std::move(value)); }
    static Value null() { return Null{}; }

    // A result row while its statement is positioned on it. Columns count from 0.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
        bool isNull(int column) const;
        // The column's bytes as text: NULL gives "", and the bytes are not checked for UTF-8.
        std::string text(int column) const;
        Bytes blob(int column) const;  // NULL and a zero-length blob both give empty data
        double real(int column) const;
        std::int64_t integer(int column) const;
        int int32(int column) const;
        sqlite3_stmt* handle() const { return statement_; }

    private:
        sqlite3_stmt* statement_;
    };

    // Opens or creates the file. The folders above it are created 0700 when missing; the file is
    // created 0600 before SQLite sees it and set to 0600 on every open, and a symbolic link in its
    // place is refused (links among the folders are followed). Folder and file failures, and an open
    // SQLite refuses for a reason the system names other than a full disk, are
    // std::filesystem::filesystem_error. An existing file that cannot be written (a read-only file
    // system, a folder without write permission) is opened read-only, as it is: readOnlyReason()
    // says why. A newer layout, a damaged file or another cause of failure is ClipboardFileError,
    // and the file is left as it was; only a full disk is ClipboardError(storage).
    explicit ClipboardDatabase(const std::filesystem::path& file);
    ~ClipboardDatabase();
    ClipboardDatabase(const ClipboardDatabase&) = delete;
    ClipboardDatabase& operator=(const ClipboardDatabase&) = delete;

    // Binds the values to parameters 1, 2, 3 … and calls `map` once per result row, in order. An error
    // `map` throws passes through unchanged; the statement is always finalized.
    template <typename Map>
    auto query(const std::string& sql, const std::vector<Value>& values, Map map)
        -> std::vector<std::invoke_result_t<Map&, const Row&>> {
        std::vector<std::invoke_result_t<Map&, const Row&>> results;
        run(sql, values, [&](const Row& row) { results.push_back(map(row)); });
        return results;
    }
    // A statement whose rows, if any, do not matter.
    void execute(const std::string& sql, const std::vector<Value>& values = {});

    // Why nothing can be written to the file (the system's words); none when it is open read-write.
    const std::optional<std::string>& readOnlyReason() const { return readOnlyReason_; }
    // Of a file opened read-only: when it and its folder can be written now, opens it again for
    // writing, as it would open at start. True when the file can be written. The same file only:
    // another one put in its place since is left read-only until the next start.
    bool reopenForWriting();
    // Throws the last failed statement's cause as a failure to open the file: ClipboardFileError,
    // or ClipboardError(storage) for a full disk. For the reads that make up opening.
    [[noreturn]] void throwOpenFailure() const;

    // The full CREATE TABLE of a new file; migrations append the later columns.
    static const std::string createTable;

private:
    struct Close {
        void operator()(sqlite3* handle) const;
    };

    void run(const std::string& sql, const std::vector<Value>& values, const std::function<void(const Row&)>& onRow);
    [[noreturn]] void fail();
    void open(int flags);
    void configure();
    int userVersion();
    void migrate(int fromVersion);

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Close> handle_;
    std::optional<std::string> readOnlyReason_;
    // Of the file opened read-only: its device and inode.
    std::pair<std::uint64_t, std::uint64_t> readOnlyFile_{};
    // SQLite's extended code and the system's errno of the last failed statement, kept before a
    // rollback resets them.
    int failedCode_ = 0;
    int failedErrno_ = 0;
};

} // namespace kivo
