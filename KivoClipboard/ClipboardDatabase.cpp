#include "KivoClipboard/ClipboardDatabase.h"

#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardFileError.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace fs = std::filesystem;

const std::string ClipboardDatabase::createTable =
    "CREATE TABLE IF NOT EXISTS entries (\n"
    "  id TEXT PRIMARY KEY, fingerprint TEXT NOT NULL UNIQUE, title TEXT NOT NULL,\n"
    "  text TEXT NOT NULL, kind TEXT NOT NULL, app_id TEXT NOT NULL, app_name TEXT NOT NULL,\n"
    "  copied_at REAL NOT NULL, pinned INTEGER NOT NULL, bytes INTEGER NOT NULL,\n"
    "  payload BLOB NOT NULL, thumbnail BLOB NOT NULL\n"
    ")";

namespace {

[[noreturn]] void storageError() { throw ClipboardError(ClipboardError::Case::storage); }

[[noreturn]] void fileError(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Missing folders are made owner-only whatever the umask; folders that exist stay as they are.
void createFolders(const fs::path& folder) {
    if (folder.empty() || folder == folder.parent_path()) return;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) fileError("Not a folder", folder, ENOTDIR);
        return;
    }
    createFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno != EEXIST) fileError("Cannot create the folder", folder, errno);
        return;
    }
    if (::chmod(folder.c_str(), 0700) != 0) fileError("Cannot set the folder's permissions", folder, errno);
}

// SQLite would create the file with the umask's permissions (0644 for most users) and only then could
// we narrow them; creating it 0600 first means the history is never readable by others, not even for
// a moment. A link in the file's place is refused rather than followed.
void preparePrivateFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) fileError("Cannot open the clipboard history", file, errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (::fchmod(fd, 0600) != 0) {
        error = errno;
    }
    ::close(fd);
    if (error != 0) fileError("Cannot make the clipboard history private", file, error);
}

// Why an existing history cannot be written, in the system's words; none when it can, or when
// there is no file yet (creating one reports its own failure).
std::optional<std::string> unwritable(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    for (const fs::path& place : {file.parent_path(), file}) {
        if (::access(place.c_str(), W_OK) == 0) continue;
        if (errno == EROFS || errno == EACCES || errno == EPERM) return std::strerror(errno);
    }
    return std::nullopt;
}

// Why a failed statement could not write when the cause is that nothing may be written there (a
// read-only file system, no permission) rather than space; none for any other cause. The words
// are the system's, or SQLite's when it names no system cause. A journal SQLite could not create
// leaves the errno of its read-only retry (ENOENT), so the file and its folder are asked too.
std::optional<std::string> writeRefusal(int code, int error, const fs::path& file) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT || error == EFBIG) return std::nullopt;
    // Only these codes carry the errno of this failure; another's is an earlier one's.
    const bool systemFailure = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    if (systemFailure && (error == EROFS || error == EACCES || error == EPERM)) return std::strerror(error);
    if (!systemFailure && primary != SQLITE_READONLY) return std::nullopt;
    if (auto reason = unwritable(file)) return reason;
    if (primary == SQLITE_READONLY) return std::string(sqlite3_errstr(code));
    return std::nullopt;
}

// The read-only open still refuses a link or anything but a plain file in the history's place.
// Gives the file's device and inode.
std::pair<std::uint64_t, std::uint64_t> checkRegularFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fileError("Cannot open the clipboard history", file, errno);
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno : !S_ISREG(info.st_mode) ? EINVAL : 0;
    ::close(fd);
    if (error != 0) fileError("Cannot open the clipboard history", file, error);
    return {info.st_dev, info.st_ino};
}

// A failed open names its cause; only a full disk is the storage error, whose message is about space.
[[noreturn]] void openError(sqlite3* handle, const fs::path& file) {
    const int code = handle ? sqlite3_extended_errcode(handle) : SQLITE_NOMEM;
    const int error = code == SQLITE_CANTOPEN_SYMLINK ? ELOOP : handle ? sqlite3_system_errno(handle) : 0;
    if (error != 0 && error != ENOSPC && error != EDQUOT) fileError("Cannot open the clipboard history", file, error);
    storageError();
}

int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) storageError();
    return static_cast<int>(size);
}

struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

void ClipboardDatabase::Close::operator()(sqlite3* handle) const { sqlite3_close(handle); }

ClipboardDatabase::ClipboardDatabase(const fs::path& requested) {
    createFolders(requested.parent_path());
    // SQLite's no-follow flag refuses a link in any folder of the path, and homes or data folders
    // behind a link are common; resolving the folders first leaves it to guard the file's own place.
    file_ = fs::canonical(requested.parent_path()) / requested.filename();
    readOnlyReason_ = unwritable(file_);
    if (readOnlyReason_) {
        // Read as it is: no permission change, no migration, no journal of our own.
        readOnlyFile_ = checkRegularFile(file_);
        open(SQLITE_OPEN_READONLY);
    } else {
        preparePrivateFile(file_);
        open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // SQLite falls back to reading when it may not write; the file then stays as it is too.
        if (sqlite3_db_readonly(handle_.get(), "main") == 1) readOnlyReason_ = std::strerror(EACCES);
    }
    try {
        configure();
    } catch (const ClipboardError&) {
        throwOpenFailure();
    }
}

bool ClipboardDatabase::reopenForWriting() {
    if (!readOnlyReason_) return true;
    if (unwritable(file_)) return false;
    try {
        if (checkRegularFile(file_) != readOnlyFile_) return false;
    } catch (const fs::filesystem_error&) {
        return false;
    }
    std::unique_ptr<sqlite3, Close> reading = std::move(handle_);
    const std::optional<std::string> reason = std::exchange(readOnlyReason_, std::nullopt);
    try {
        preparePrivateFile(file_);
        open(SQLITE_OPEN_READWRITE);
        if (sqlite3_db_readonly(handle_.get(), "main") != 1) {
            configure();
            return true;
        }
    } catch (const std::exception&) {
        // Still only readable after all, or no longer this version's: read on as before.
    }
    handle_ = std::move(reading);
    readOnlyReason_ = reason;
    return false;
}

void ClipboardDatabase::open(int flags) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(file_.c_str(), &opened, flags | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    handle_.reset(opened);
    if (result != SQLITE_OK) {
        const std::unique_ptr<sqlite3, Close> failed(handle_.release());
        openError(failed.get(), file_);
    }
    sqlite3_busy_timeout(handle_.get(), 2000);
}

void ClipboardDatabase::configure() {
    const int version = userVersion();
    if (version > currentVersion) throw ClipboardFileError(ClipboardFileError::Case::newerVersion, file_);
    if (readOnlyReason_) {
        if (version < currentVersion)
            throw ClipboardFileError(ClipboardFileError::Case::unreadable, file_,
                                     "its older layout cannot be updated: " + *readOnlyReason_);
        return;
    }
    execute("PRAGMA secure_delete = ON");
    execute("PRAGMA journal_mode = DELETE");
    execute(createTable);
    if (version < currentVersion) migrate(version);
}

void ClipboardDatabase::throwOpenFailure() const {
    const int primary = failedCode_ & 0xff;
    // A file that may not grow (no space, a quota, a size limit) is what the disk-space words mean.
    if (primary == SQLITE_FULL || failedErrno_ == ENOSPC || failedErrno_ == EDQUOT || failedErrno_ == EFBIG)
        storageError();
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw ClipboardFileError(ClipboardFileError::Case::damaged, file_);
    const bool systemFailure = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN;
    const std::string reason = systemFailure && failedErrno_ != 0 ? std::strerror(failedErrno_)
                               : failedCode_ != 0                 ? sqlite3_errstr(failedCode_)
                                                                  : "unknown error";
    throw ClipboardFileError(ClipboardFileError::Case::unreadable, file_, reason);
}

ClipboardDatabase::~ClipboardDatabase() = default;

int ClipboardDatabase::userVersion() {
    const auto versions = query("PRAGMA user_version", {}, [](const Row& row) { return row.int32(0); });
    return versions.empty() ? 0 : versions.front();
}

void ClipboardDatabase::migrate(int fromVersion) {
    execute("BEGIN IMMEDIATE");
    try {
        if (fromVersion < 2) execute("ALTER TABLE entries ADD COLUMN tags TEXT NOT NULL DEFAULT '[]'");
        if (fromVersion < 3) {
            execute("ALTER TABLE entries ADD COLUMN pinned_at REAL");
            execute("UPDATE entries SET pinned_at=copied_at WHERE pinned=1");
        }
        execute("ALTER TABLE entries ADD COLUMN image_text TEXT");
        execute("PRAGMA user_version = " + std::to_string(currentVersion));
        execute("COMMIT");
    } catch (...) {
        try {
            execute("ROLLBACK");
        } catch (const ClipboardError&) {
            // The failed step's error is the one worth reporting.
        }
        throw;
    }
}

void ClipboardDatabase::execute(const std::string& sql, const std::vector<Value>& values) {
    run(sql, values, [](const Row&) {});
}

void ClipboardDatabase::fail() {
    failedCode_ = handle_ ? sqlite3_extended_errcode(handle_.get()) : 0;
    failedErrno_ = handle_ ? sqlite3_system_errno(handle_.get()) : 0;
    // Writing to a file opened for reading is no matter of disk space, nor is writing where that
    // became impossible since it opened.
    if (readOnlyReason_ && (failedCode_ & 0xff) == SQLITE_READONLY)
        throw ClipboardFileError(ClipboardFileError::Case::readOnly, file_, *readOnlyReason_);
    if (const auto reason = readOnlyReason_ ? std::nullopt : writeRefusal(failedCode_, failedErrno_, file_))
        throw ClipboardFileError(ClipboardFileError::Case::readOnly, file_, *reason);
    storageError();
}

void ClipboardDatabase::run(const std::string& sql, const std::vector<Value>& values,
                            const std::function<void(const Row&)>& onRow) {
    if (!handle_) storageError();
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(handle_.get(), sql.c_str(), -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, Finalize> statement(prepared);
    if (result != SQLITE_OK || !statement) fail();

    const int count = checkedLength(values.size());
    for (int position = 1; position <= count; ++position) {
        const Value& value = values[static_cast<std::size_t>(position - 1)];
        int bound = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&value)) {
            bound = sqlite3_bind_text(prepared, position, text->data(), checkedLength(text->size()), SQLITE_TRANSIENT);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            bound = sqlite3_bind_int64(prepared, position, *number);
        } else if (const auto* real = std::get_if<double>(&value)) {
            bound = sqlite3_bind_double(prepared, position, *real);
        } else if (const auto* blob = std::get_if<Bytes>(&value)) {
            bound = blob->empty() ? sqlite3_bind_zeroblob(prepared, position, 0)
                                  : sqlite3_bind_blob(prepared, position, blob->data(), checkedLength(blob->size()),
                                                      SQLITE_TRANSIENT);
        } else {
            bound = sqlite3_bind_null(prepared, position);
        }
        if (bound != SQLITE_OK) fail();
    }

    const Row row(prepared);
    int step = sqlite3_step(prepared);
    for (; step == SQLITE_ROW; step = sqlite3_step(prepared)) onRow(row);
    if (step != SQLITE_DONE) fail();
}

bool ClipboardDatabase::Row::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string ClipboardDatabase::Row::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    const int length = sqlite3_column_bytes(statement_, column);
    if (!bytes || length <= 0) return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

Bytes ClipboardDatabase::Row::blob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int length = sqlite3_column_bytes(statement_, column);
    if (!bytes || length <= 0) return {};
    return Bytes(bytes, bytes + length);
}

double ClipboardDatabase::Row::real(int column) const { return sqlite3_column_double(statement_, column); }

std::int64_t ClipboardDatabase::Row::integer(int column) const { return sqlite3_column_int64(statement_, column); }

int ClipboardDatabase::Row::int32(int column) const { return sqlite3_column_int(statement_, column); }

} // namespace kivo
