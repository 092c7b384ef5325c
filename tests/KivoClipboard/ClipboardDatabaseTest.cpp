/*
 * Tests how ClipboardDatabase opens the SQLite history file. A new file gets 0700 folders and a
 * 0600 file even under a zero umask, and a VFS shim records each file's mode at the moment SQLite
 * opens it, journal included. Files at layout versions 0 to 3 are built by hand and must migrate
 * to version 4 with their rows intact. Newer files are refused without change, and a failed
 * migration is rolled back. Value binding and the mapping of statement failures to ClipboardError
 * are checked on scratch tables.
 */
#include "KivoClipboard/ClipboardDatabase.h"
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardFileError.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "KivoClipboard/ClipboardStore.h"
#include "../Support/SqliteFile.h"
#include "../Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kivo;
using test::SqliteFile;
using test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The table as the first released layout created it, before any column was added.
const std::string firstLayout =
    "CREATE TABLE entries (\n"
    "  id TEXT PRIMARY KEY, fingerprint TEXT NOT NULL UNIQUE, title TEXT NOT NULL,\n"
    "  text TEXT NOT NULL, kind TEXT NOT NULL, app_id TEXT NOT NULL, app_name TEXT NOT NULL,\n"
    "  copied_at REAL NOT NULL, pinned INTEGER NOT NULL, bytes INTEGER NOT NULL,\n"
    "  payload BLOB NOT NULL, thumbnail BLOB NOT NULL\n"
    ")";
// Version 2 added tags and version 3 added pinned_at; oldFile replays these statements to rebuild
// older layouts.
const std::string addTags = "ALTER TABLE entries ADD COLUMN tags TEXT NOT NULL DEFAULT '[]'";
const std::string addPinnedAt = "ALTER TABLE entries ADD COLUMN pinned_at REAL";

const std::vector<std::string> currentColumns{"id",      "fingerprint", "title",     "text",     "kind",
                                              "app_id",  "app_name",    "copied_at", "pinned",   "bytes",
                                              "payload", "thumbnail",   "tags",      "pinned_at", "image_text"};

// The pinned id sorts first, which the ORDER BY id read in the migration test relies on.
const char* pinnedId = "0B6B3C55-6A3E-4E43-9E0F-2B6A2B0C0001";
const char* unpinnedId = "0B6B3C55-6A3E-4E43-9E0F-2B6A2B0C0002";

// lstat reports a link's own mode rather than its target's. The mask keeps the permission, setuid,
// setgid and sticky bits, and a path that cannot be read gives 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// user_version is where the file's layout version is kept.
int userVersion(const fs::path& file) { return std::stoi(SqliteFile(file).value("PRAGMA user_version")); }

// Column 1 of each table_info row is the column name.
std::vector<std::string> columns(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& row : SqliteFile(file).rows("PRAGMA table_info(entries)")) names.push_back(row.at(1).value_or(""));
    return names;
}

// Two uppercase hex digits per byte for an X'...' literal; a byte of 74 gives 74 >> 4 = 4 and 74 &
// 15 = 10, so "4A".
std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// Two rows, one pinned, written with the columns a file of that version has.
void insertOldRows(SqliteFile& file, int version) {
    // Encoded the way the store encodes payloads, so the migrated rows can be read back through
    // ClipboardStore.
    const std::string payload = stringOf(ClipboardPayload::text("hello").encoded());
    for (const auto& [id, pinned] : {std::pair{pinnedId, 1}, std::pair{unpinnedId, 0}}) {
        std::string columns = "id,fingerprint,title,text,kind,app_id,app_name,copied_at,pinned,bytes,payload,thumbnail";
        // Each row's fingerprint is 64 copies of its own letter, because the column is UNIQUE.
        // bytes is 42 on both rows, and the migration test checks that this value survives.
        std::string values = std::string("'") + id + "','" + std::string(64, pinned ? 'a' : 'b') + "','Title','hello','text'," +
                             "'org.example.notes','Notes'," + (pinned ? "1700000100.5" : "1700000200.25") + "," +
                             std::to_string(pinned) + ",42,X'" + hexOf(payload) + "',zeroblob(0)";
        if (version >= 2) {
            columns += ",tags";
            values += ",'[{\"key\":\"category\",\"value\":\"text\"}]'";
        }
        if (version >= 3) {
            columns += ",pinned_at";
            // The pinned row's pinned_at differs from its copied_at, so a version 3 file shows
            // whether migration keeps the stored value.
            values += pinned ? ",1700000999" : ",NULL";
        }
        file.exec("INSERT INTO entries(" + columns + ") VALUES(" + values + ")");
    }
}

// Creates the layout of the given version, runs extraStatements after the schema and before the
// rows, and stamps user_version last.
fs::path oldFile(const TempFolder& folder, int version, const std::vector<std::string>& extraStatements = {}) {
    const fs::path file = folder / "history.sqlite";
    SqliteFile database(file);
    database.exec(firstLayout);
    if (version >= 2) database.exec(addTags);
    if (version >= 3) database.exec(addPinnedAt);
    for (const auto& statement : extraStatements) database.exec(statement);
    insertOldRows(database, version);
    database.exec("PRAGMA user_version = " + std::to_string(version));
    return file;
}

// The message of the error that opening the file throws.
std::string errorOpening(const fs::path& file) {
    try {
        ClipboardDatabase database(file);
    } catch (const Error& error) {
        return error.message();
    }
    // Reached only when the constructor did not throw.
    ADD_FAILURE() << "opened";
    return {};
}

// Sets the process umask for one test, so that files SQLite creates by itself would come out world-readable.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back for the tests that follow.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// Records the permissions of every file at the moment SQLite opens it, through a VFS wrapped around the
// default one.
class OpenWatch {
public:
    // Copies the default VFS, replaces only its name and xOpen, and registers the copy as the
    // default, so connections opened while the watch lives go through it. The log is static
    // because xOpen is a plain function pointer with no object to reach. The constructor clears
    // entries left by an earlier watch.
    OpenWatch() {
        real_ = sqlite3_vfs_find(nullptr);
        shim_ = *real_;
        shim_.zName = "kivo-open-watch";
        shim_.xOpen = &OpenWatch::open;
        seen_.clear();
        sqlite3_vfs_register(&shim_, 1);
    }
    ~OpenWatch() { sqlite3_vfs_unregister(&shim_); }
    static const std::vector<std::pair<std::string, mode_t>>& seen() { return seen_; }

private:
    // The real open runs first, so the mode recorded is the one the file has as soon as it exists.
    // Opens without a name are not recorded.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const int result = real_->xOpen(real_, name, file, flags, outFlags);
        if (name) seen_.emplace_back(name, modeOf(name));
        return result;
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs shim_{};
    static inline std::vector<std::pair<std::string, mode_t>> seen_;
};

} // namespace

TEST(ClipboardDatabase, NewFileGetsPrivateFoldersTheCurrentLayoutAndVersion) {
    TempFolder folder;
    // Under a zero umask, the 0700 and 0600 modes below can only come from modes the database code
    // sets itself.
    const Umask permissive(0);
    const fs::path file = folder / "data/Kivo/Clipboard/history.sqlite";
    { ClipboardDatabase database(file); }
    EXPECT_EQ(modeOf(folder / "data"), 0700u);
    EXPECT_EQ(modeOf(folder / "data/Kivo"), 0700u);
    EXPECT_EQ(modeOf(folder / "data/Kivo/Clipboard"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(userVersion(file), 4);
    EXPECT_EQ(columns(file), currentColumns);
    SqliteFile check(file);
    // delete is the rollback-journal mode, in which the -journal file is removed at each commit.
    EXPECT_EQ(check.value("PRAGMA journal_mode"), "delete");
}

TEST(ClipboardDatabase, ExistingFolderKeepsItsPermissions) {
    TempFolder folder;
    fs::create_directories(folder / "shared");
    ::chmod((folder / "shared").c_str(), 0755);
    { ClipboardDatabase database(folder / "shared/history.sqlite"); }
    // A folder that already exists keeps its 0755, while the file inside is still made 0600.
    EXPECT_EQ(modeOf(folder / "shared"), 0755u);
    EXPECT_EQ(modeOf(folder / "shared/history.sqlite"), 0600u);
}

// The history holds passwords and tokens: no other user may read the file at any moment, not even between
// its creation and the first change of its mode.
TEST(ClipboardDatabase, FileIsNeverOpenWithWiderPermissions) {
    struct Row {
        const char* name;
        std::optional<mode_t> existingMode;
    };
    const Row rows[] = {{"new file", std::nullopt}, {"existing 0644 file", 0644}, {"existing 0666 file", 0666}};
    for (const Row& row : rows) {
        TempFolder folder;
        const Umask permissive(0);
        const fs::path file = folder / "Clipboard/history.sqlite";
        // An existing file is created first and then widened with chmod, so the second open must
        // narrow it before any open the watch sees.
        if (row.existingMode) {
            { ClipboardDatabase database(file); }
            ::chmod(file.c_str(), *row.existingMode);
        }
        {
            const OpenWatch watch;
            ClipboardDatabase database(file);
            // A write in an IMMEDIATE transaction makes SQLite create a -journal file, whose mode
            // the watch also records.
            database.execute("BEGIN IMMEDIATE");
            database.execute("INSERT INTO entries(id,fingerprint,title,text,kind,app_id,app_name,copied_at,pinned,bytes,"
                             "payload,thumbnail) VALUES('A','f','t','x','text','a','A',1,0,1,zeroblob(0),zeroblob(0))");
            database.execute("COMMIT");
            ASSERT_FALSE(OpenWatch::seen().empty()) << row.name;
            bool sawJournal = false;
            for (const auto& [path, mode] : OpenWatch::seen()) {
                EXPECT_EQ(mode, 0600u) << row.name << ": " << path;
                sawJournal = sawJournal || path.ends_with("-journal");
            }
            // The first file opened is the database itself, not a journal.
            EXPECT_EQ(OpenWatch::seen().front().first, file.string()) << row.name;
            EXPECT_TRUE(sawJournal) << row.name;
        }
        EXPECT_EQ(modeOf(file), 0600u) << row.name;
    }
}

TEST(ClipboardDatabase, RefusesALinkInPlaceOfTheFile) {
    TempFolder folder;
    const fs::path target = folder.write("elsewhere/notes.txt", "not a database");
    ::chmod(target.c_str(), 0644);
    fs::create_directories(folder / "Clipboard");
    fs::create_symlink(target, folder / "Clipboard/history.sqlite");
    // A link at the file's own path is refused with a filesystem error, and the file it points to
    // keeps its content and 0644 mode.
    EXPECT_THROW(ClipboardDatabase(folder / "Clipboard/history.sqlite"), fs::filesystem_error);
    EXPECT_EQ(test::readFile(target), "not a database");
    EXPECT_EQ(modeOf(target), 0644u);
}

// Dotfile managers and moved homes put the data folder behind a link; the history must live there all
// the same, in the folder the link leads to.
TEST(ClipboardDatabase, FoldersBehindLinksAreFollowed) {
    struct Row {
        const char* name;
        const char* link;    // made a link to "real"
        const char* opened;  // the path given to the database, through the link
        const char* stored;  // where the file ends up
    };
    const Row rows[] = {
        {"data folder is a link", "data", "data/Kivo/Clipboard/history.sqlite", "real/Kivo/Clipboard/history.sqlite"},
        {"history folder is a link", "data/Kivo/Clipboard", "data/Kivo/Clipboard/history.sqlite", "real/history.sqlite"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        fs::create_directories(folder / "real");
        // Creates the link's parent folder so that the link can be placed at row.link.
        fs::create_directories((folder / row.link).parent_path());
        fs::create_directory_symlink(folder / "real", folder / row.link);
        {
            ClipboardDatabase database(folder / row.opened);
            database.execute("INSERT INTO entries(id,fingerprint,title,text,kind,app_id,app_name,copied_at,pinned,bytes,"
                             "payload,thumbnail) VALUES('A','f','t','x','text','a','A',1,0,1,zeroblob(0),zeroblob(0))");
        }
        // symlink_status checks that the stored path is a regular file and not itself a link.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(folder / row.stored))) << row.name;
        EXPECT_EQ(modeOf(folder / row.stored), 0600u) << row.name;
        EXPECT_EQ(SqliteFile(folder / row.stored).value("SELECT count(*) FROM entries"), "1") << row.name;
    }
}

TEST(ClipboardDatabase, FolderThatIsAFileIsAFileError) {
    TempFolder folder;
    // A regular file named Kivo stands where a folder has to be created.
    folder.write("Kivo", "a file");
    EXPECT_THROW(ClipboardDatabase(folder / "Kivo/Clipboard/history.sqlite"), fs::filesystem_error);
}

TEST(ClipboardDatabase, OlderVersionsMigrateToTheCurrentLayout) {
    struct Row {
        int version;
        std::string pinnedTags, unpinnedTags;
        std::optional<std::string> pinnedAt;
    };
    const std::string textTag = "[{\"key\":\"category\",\"value\":\"text\"}]";
    // Versions 0 and 1 share the first layout and get the default tags "[]". Before version 3 the
    // pinned row's pinned_at is taken from its copied_at, 1700000100.5. Version 3 keeps its own
    // 1700000999, which reads back from the REAL column as "1700000999.0".
    const Row rows[] = {
        {0, "[]", "[]", "1700000100.5"},
        {1, "[]", "[]", "1700000100.5"},
        {2, textTag, textTag, "1700000100.5"},
        {3, textTag, textTag, "1700000999.0"},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const fs::path file = oldFile(folder, row.version);
        { ClipboardDatabase database(file); }
        EXPECT_EQ(userVersion(file), 4) << row.version;
        EXPECT_EQ(columns(file), currentColumns) << row.version;
        SqliteFile check(file);
        const auto read = check.rows("SELECT id,tags,pinned_at,image_text,title,bytes FROM entries ORDER BY id");
        ASSERT_EQ(read.size(), 2u) << row.version;
        EXPECT_EQ(read[0].at(0), pinnedId);
        EXPECT_EQ(read[0].at(1), row.pinnedTags) << row.version;
        EXPECT_EQ(read[0].at(2), row.pinnedAt) << row.version;
        EXPECT_EQ(read[1].at(1), row.unpinnedTags) << row.version;
        EXPECT_EQ(read[1].at(2), std::nullopt) << row.version;
        for (const auto& entry : read) {
            EXPECT_EQ(entry.at(3), std::nullopt) << row.version;
            EXPECT_EQ(entry.at(4), "Title") << row.version;
            EXPECT_EQ(entry.at(5), "42") << row.version;
        }
    }
}

TEST(ClipboardDatabase, MigratedFileLoadsIntoTheStore) {
    TempFolder folder;
    const fs::path file = oldFile(folder, 1);
    ClipboardStore store(file);
    ASSERT_EQ(store.count(), 2u);
    const auto pinned = store.entry(*Uuid::parse(pinnedId));
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->isPinned);
    // After migration from version 1, the pinned time equals the copy time and the tags are empty.
    EXPECT_EQ(pinned->pinnedAt, pinned->copiedAt);
    EXPECT_TRUE(pinned->tags.empty());
    EXPECT_EQ(store.payload(pinned->id), ClipboardPayload::text("hello"));
}

TEST(ClipboardDatabase, CurrentAndNewerFilesAreLeftUnchanged) {
    struct Row {
        const char* name;
        int version;
        bool opens;
    };
    for (const Row& row : {Row{"current", 4, true}, Row{"newer", 5, false}, Row{"much newer", 77, false}}) {
        TempFolder folder;
        // A version 3 file with image_text added already has the current columns; it is then
        // stamped 4, 5 or 77.
        const fs::path file = oldFile(folder, 3, {"ALTER TABLE entries ADD COLUMN image_text TEXT"});
        SqliteFile(file).exec("PRAGMA user_version = " + std::to_string(row.version));
        ::chmod(file.c_str(), 0644);
        const std::string before = test::readFile(file);
        if (row.opens) {
            ClipboardDatabase database(file);
        } else {
            EXPECT_EQ(errorOpening(file), "The clipboard history was written by a newer version of Kivo.") << row.name;
        }
        EXPECT_EQ(test::readFile(file), before) << row.name;
        EXPECT_EQ(modeOf(file), 0600u) << row.name;
    }
}

TEST(ClipboardDatabase, FailedMigrationRollsBackAndKeepsTheOldVersion) {
    TempFolder folder;
    // A version 2 file that somehow already has the next version's column: adding it again fails.
    const fs::path file = oldFile(folder, 2, {addPinnedAt});
    const std::string before = test::readFile(file);
    // The message names the SQLite error and the file's canonical path.
    EXPECT_EQ(errorOpening(file), "The clipboard history could not be opened (SQL logic error); it was left as it is at " +
                                      fs::canonical(file).string() + ".");
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_EQ(userVersion(file), 2);
    // No journal file is left behind after the rollback.
    EXPECT_FALSE(fs::exists(folder / "history.sqlite-journal"));
}

TEST(ClipboardDatabase, ValuesAreBoundWhole) {
    TempFolder folder;
    ClipboardDatabase database(folder / "values.sqlite");
    database.execute("CREATE TABLE t (v)");
    // Multibyte UTF-8, a 3-byte string with a NUL in the middle and an empty string must all be
    // stored at their full length.
    const std::string multiByte = "caf\u00e9 \U0001F469\u200D\U0001F4BB \u65e5\u672c";
    const std::string withNul("a\0b", 3);
    const std::vector<ClipboardDatabase::Value> values{
        ClipboardDatabase::text(multiByte), ClipboardDatabase::text(withNul),   ClipboardDatabase::text(""),
        ClipboardDatabase::integer(-(std::int64_t(1) << 62)), ClipboardDatabase::real(1700000000.125),
        ClipboardDatabase::blob({}), ClipboardDatabase::blob(bytesOf(withNul)), ClipboardDatabase::null()};
    for (const auto& value : values) database.execute("INSERT INTO t VALUES(?)", {value});

    using Row = ClipboardDatabase::Row;
    // typeof shows that each value keeps its storage class; the integer −2^62 reads back as
    // -4611686018427387904.
    const auto read = database.query("SELECT typeof(v), v FROM t ORDER BY rowid", {}, [](const Row& row) {
        return std::pair(row.text(0), row.isNull(1) ? std::string("NULL") : row.text(1));
    });
    const std::vector<std::pair<std::string, std::string>> expected{
        {"text", multiByte},           {"text", withNul}, {"text", ""},    {"integer", "-4611686018427387904"},
        {"real", "1700000000.125"},    {"blob", ""},      {"blob", withNul}, {"null", "NULL"}};
    EXPECT_EQ(read, expected);
    // The empty blob is accepted where NULL is not.
    database.execute("CREATE TABLE n (b BLOB NOT NULL)");
    EXPECT_NO_THROW(database.execute("INSERT INTO n VALUES(?)", {ClipboardDatabase::blob({})}));
    EXPECT_THROW(database.execute("INSERT INTO n VALUES(?)", {ClipboardDatabase::null()}), ClipboardError);
}

TEST(ClipboardDatabase, StatementFailuresAreStorageErrorsAndMappingErrorsPassThrough) {
    TempFolder folder;
    ClipboardDatabase database(folder / "statements.sqlite");
    const auto storage = [&](const std::string& sql, std::vector<ClipboardDatabase::Value> values) {
        try {
            database.execute(sql, values);
        } catch (const ClipboardError& error) {
            return error.errorCase() == ClipboardError::Case::storage;
        }
        return false;
    };
    // Empty SQL and a lone comment hold no statement. The others are a syntax error, two values
    // for one placeholder, and a NOT NULL violation on entries. Each must surface as
    // Case::storage.
    EXPECT_TRUE(storage("", {}));
    EXPECT_TRUE(storage("-- only a comment", {}));
    EXPECT_TRUE(storage("SELEKT 1", {}));
    EXPECT_TRUE(storage("SELECT ?", {ClipboardDatabase::integer(1), ClipboardDatabase::integer(2)}));
    EXPECT_TRUE(storage("INSERT INTO entries(id) VALUES('x')", {}));

    struct Stop {};
    // An exception thrown by the row mapper reaches the caller as it is, not wrapped in a
    // ClipboardError.
    EXPECT_THROW(database.query("SELECT 1 UNION ALL SELECT 2", {}, [](const ClipboardDatabase::Row&) -> int { throw Stop{}; }),
                 Stop);
}
