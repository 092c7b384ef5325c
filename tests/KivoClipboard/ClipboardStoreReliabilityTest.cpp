// The history survives what a desktop throws at it: damaged rows, a full disk, crashes mid-write and
// callers on several threads.
#include "ClipboardStoreFixture.h"
#include "KivoClipboard/ClipboardFileError.h"
#include "KivoClipboard/ClipboardHistoryFallback.h"
#include "tests/Support/ClipboardCrashRun.h"
#include "tests/Support/ClipboardRefusals.h"
#include "tests/Support/WithoutWriteAccess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace kivo;
using namespace kivo::test;
using Case = ClipboardError::Case;

namespace {

const char* goodId = "4F1C2D3E-5A6B-4C7D-8E9F-0A1B2C3D4E5F";

// "changed", or the message of what the change threw, as a line.
std::string outcomeOf(const std::function<void()>& change) {
    try {
        change();
        return "changed\n";
    } catch (const Error& error) {
        return error.message() + "\n";
    }
}

// Rewrites one column of the only row behind the store's back.
void damage(StoreFixture& fixture, const std::string& assignment) {
    fixture.close();
    SqliteFile(fixture.file()).exec("UPDATE entries SET " + assignment);
}

// Caps the size of files this process writes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        if (lifted_) return;
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
        lifted_ = true;
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_ = SIG_DFL;
    bool lifted_ = false;
};

} // namespace

TEST(ClipboardStoreReliability, DamagedRowsAreLeftOutOrDegradeAsTheyShould) {
    struct Row {
        const char* name;
        std::string assignment;
        bool leftOut;
    };
    const Row rows[] = {
        {"tags not JSON", "tags='[{\"key\":'", false},
        {"tags of another shape", "tags='{\"key\":\"category\"}'", false},
        {"unknown kind", "kind='video'", true},
        {"kind in capitals", "kind='Text'", true},
        {"id not a UUID", "id='not-a-uuid'", true},
        {"empty id", "id=''", true},
        {"negative size", "bytes=-1", true},
        {"size no row can have", "bytes=12884901883", true},
        {"size that would overflow the total", "bytes=9223372036854775807", true},
    };
    for (const Row& row : rows) {
        StoreFixture fixture;
        fixture.save({.text = "hello", .tags = {textTag, tokenTag}});
        damage(fixture, row.assignment);
        ASSERT_NO_THROW(fixture.reopen()) << row.name;
        if (row.leftOut) {
            EXPECT_EQ(fixture.store().count(), 0u) << row.name;
            EXPECT_EQ(fixture.store().byteCount(), 0) << row.name;
            EXPECT_EQ(fixture.store().unreadableRows(), std::vector<std::int64_t>{1}) << row.name;
            EXPECT_EQ(fixture.storedTexts(), std::vector<std::string>{"hello"}) << row.name << ": the row stays";
            continue;
        }
        EXPECT_TRUE(fixture.store().unreadableRows().empty()) << row.name;
        ASSERT_EQ(fixture.store().count(), 1u) << row.name;
        const auto entries = fixture.store().search("hello", ClipboardFilter::all, 5);
        ASSERT_EQ(entries.size(), 1u) << row.name;
        EXPECT_TRUE(entries.front().tags.empty()) << row.name;
    }
}

// One row an older Kivo damaged and one a newer Kivo wrote cost only themselves: the rest loads,
// copies are saved as before, and the two rows stay in the file as they were.
TEST(ClipboardStoreReliability, AHistoryWithUnreadableRowsLoadsTheRestAndKeepsRecording) {
    StoreFixture fixture;
    std::vector<ClipboardEntry> saved;
    for (int i = 0; i < 5; ++i) saved.push_back(fixture.save({.text = "entry " + std::to_string(i), .seconds = double(i)}));
    fixture.close();
    SqliteFile(fixture.file()).exec("UPDATE entries SET id='damaged' WHERE text='entry 1'");
    SqliteFile(fixture.file()).exec("UPDATE entries SET kind='video' WHERE text='entry 3'");
    const auto leftOutRows = [&] {
        return SqliteFile(fixture.file()).rows("SELECT * FROM entries WHERE text IN ('entry 1','entry 3') ORDER BY text");
    };
    const auto before = leftOutRows();

    fixture.reopen();
    EXPECT_EQ(fixture.store().count(), 3u);
    for (int i : {0, 2, 4}) EXPECT_EQ(fixture.store().entry(saved[std::size_t(i)].id), saved[std::size_t(i)]) << i;
    EXPECT_EQ(fixture.store().byteCount(), saved[0].byteCount + saved[2].byteCount + saved[4].byteCount);
    const auto rowids = SqliteFile(fixture.file()).rows("SELECT rowid FROM entries WHERE text IN ('entry 1','entry 3') ORDER BY rowid");
    ASSERT_EQ(rowids.size(), 2u);
    EXPECT_EQ(fixture.store().unreadableRows(),
              (std::vector<std::int64_t>{std::stoll(*rowids[0][0]), std::stoll(*rowids[1][0])}));

    const auto next = fixture.save({.text = "next copy", .seconds = 10});
    EXPECT_EQ(fixture.store().count(), 4u);
    fixture.store().clear(true);
    EXPECT_EQ(fixture.store().count(), 0u);
    EXPECT_EQ(leftOutRows(), before) << "a row left out is never changed";

    // The same content copied again takes the place of the row that could not be read.
    const auto again = fixture.save({.text = "entry 1", .seconds = 11});
    EXPECT_EQ(fixture.store().count(), 1u);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"entry 3", "entry 1"}));
    fixture.reopen();
    EXPECT_EQ(fixture.store().entry(again.id), again);
    EXPECT_EQ(fixture.store().unreadableRows().size(), 1u);
    EXPECT_FALSE(fixture.store().entry(next.id));
}

// A file that cannot be opened is left as it is, and the message names why; only a full disk
// speaks of disk space.
TEST(ClipboardStoreReliability, OpeningFailuresNameTheirCauseAndLeaveTheFileAlone) {
    struct Row {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string message;  // PATH stands for the file's path
        bool keepsFile = true;
    };
    const auto history = [](const std::filesystem::path& file, int rows) {
        ClipboardStore store(file);
        for (int i = 0; i < rows; ++i)
            store.save(Copy{.text = "entry " + std::to_string(i) + std::string(300, 'x'), .seconds = double(i)}.entry(),
                       ClipboardPayload::text("entry " + std::to_string(i) + std::string(300, 'x')), {}, roomy(), at(i));
    };
    const Row rows[] = {
        {"not a database", [](const auto& file) { writeFile(file, std::string(8192, 'k')); },
         "The clipboard history file is damaged; it was left as it is at PATH."},
        {"a damaged page",
         [&](const auto& file) {
             history(file, 60);
             // Page 2 is the root of the rows, made first; its header made nonsense.
             std::string bytes = readFile(file);
             ASSERT_GT(bytes.size(), 4u * 4096);
             std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 64, '\xff');
             writeFile(file, bytes);
         },
         "The clipboard history file is damaged; it was left as it is at PATH."},
        {"a newer layout",
         [&](const auto& file) {
             history(file, 1);
             SqliteFile(file).exec("PRAGMA user_version = 5");
         },
         "The clipboard history was written by a newer version of Kivo."},
        {"a full disk", [](const auto&) {}, std::string(ClipboardError::errorDescription(Case::storage)), false},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const auto file = folder.path() / "history.sqlite";
        row.make(file);
        const std::string before = std::filesystem::exists(file) ? readFile(file) : "";
        std::string message;
        {
            // A new file does not fit at all.
            std::optional<FileSizeLimit> full;
            if (!row.keepsFile) full.emplace(100);
            try {
                ClipboardStore store(file);
                ADD_FAILURE() << row.name << ": opened";
            } catch (const Error& error) {
                message = error.message();
            }
        }
        std::string expected = row.message;
        if (const auto at = expected.find("PATH"); at != std::string::npos)
            expected.replace(at, 4, std::filesystem::canonical(file).string());
        EXPECT_EQ(message, expected) << row.name;
        if (row.keepsFile) {
            EXPECT_EQ(readFile(file), before) << row.name;
        }
    }
}

// A damaged file goes aside whole, with what SQLite keeps beside it, under a name that says what it
// is; a fresh history then opens in its place and saves.
TEST(ClipboardStoreReliability, ADamagedFileIsKeptAsideWholeAndAFreshHistoryTakesItsPlace) {
    TempFolder folder;
    const auto file = folder.path() / "history.sqlite";
    {
        ClipboardStore store(file);
        for (int i = 0; i < 20; ++i)
            store.save(Copy{.text = "entry " + std::to_string(i) + std::string(400, 'x'), .seconds = double(i)}.entry(),
                       ClipboardPayload::text("entry " + std::to_string(i) + std::string(400, 'x')), {}, roomy(), at(i));
    }
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 4096u);
    std::fill(bytes.begin(), bytes.begin() + 4096, '\x5a');
    writeFile(file, bytes);
    EXPECT_THROW(ClipboardStore{file}, ClipboardFileError);
    // A journal left beside it would be played into a fresh file of the same name.
    writeFile(folder.path() / "history.sqlite-journal", "journal bytes");

    // 2026-12-14 10:30:00 UTC; that name is taken once already.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'797'244'200));
    writeFile(folder.path() / "history.sqlite.damaged-2026-12-14T10-30-00", "an earlier one");
    const auto kept = ClipboardHistoryFallback::keepDamagedAside(file, now);
    EXPECT_EQ(kept, folder.path() / "history.sqlite.damaged-2026-12-14T10-30-00-2");
    EXPECT_EQ(readFile(kept), bytes);
    EXPECT_EQ(readFile(kept.string() + "-journal"), "journal bytes");
    EXPECT_EQ(readFile(folder.path() / "history.sqlite.damaged-2026-12-14T10-30-00"), "an earlier one");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "history.sqlite-journal"));
    EXPECT_FALSE(std::filesystem::exists(file));

    ClipboardStore fresh(file);
    EXPECT_EQ(fresh.count(), 0u);
    fresh.save(Copy{.text = "after"}.entry(), ClipboardPayload::text("after"), {}, roomy(), at(100));
    EXPECT_EQ(ClipboardStore(file).count(), 1u);
    EXPECT_EQ(ClipboardHistoryFallback::ownVersionFile(file), folder.path() / "history-v4.sqlite");
}

TEST(ClipboardStoreReliability, DamagedTextIsRepairedAndADamagedPayloadIsReported) {
    StoreFixture fixture;
    fixture.save({.text = "hello"});
    damage(fixture, "title=CAST(X'4F4BFF21' AS TEXT), id='" + std::string(goodId) + "', payload=X'0102'");
    fixture.reopen();
    const auto id = *Uuid::parse(goodId);
    EXPECT_EQ(fixture.store().entry(id)->title, "OK\uFFFD!");
    EXPECT_EQ(errorCase([&] { fixture.store().payload(id); }), Case::invalidContent);
    // The rest of the history keeps working, and the damaged entry can still be deleted.
    fixture.save({.text = "next"});
    fixture.store().deleteEntries({id});
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"next"}));
}

// A history in a folder that cannot be written (a read-only file system, a folder without write
// permission) is read as it is; every change says why it cannot be made, and the file stays whole.
TEST(ClipboardStoreReliability, AHistoryThatCannotBeWrittenIsReadAsItIs) {
    StoreFixture fixture;
    const auto first = fixture.save({.text = "first", .seconds = 1});
    fixture.save({.text = "second", .seconds = 2});
    fixture.close();
    const std::string before = readFile(fixture.file());

    const std::string result = withoutWriteAccess(fixture.folder().path(), fixture.file().parent_path(), [&] {
        ClipboardStore store(fixture.file());
        std::string out = std::to_string(store.count()) + " entries, " + store.readOnlyReason().value_or("writable") + "\n";
        out += store.search("first", ClipboardFilter::all, 5).front().text + "\n";
        out += stringOf(store.payload(first.id).items.front().front().data) + "\n";
        const auto attempt = [&](const std::function<void()>& change) { out += outcomeOf(change); };
        attempt([&] { store.save(Copy{.text = "third"}.entry(), ClipboardPayload::text("third"), {}, roomy(), at(3)); });
        attempt([&] { store.deleteEntries({first.id}); });
        attempt([&] { store.setPinned(first.id, true, at(4)); });
        out += std::to_string(store.count()) + " entries\n";
        return out;
    });
    const std::string refused = "The clipboard history can only be read (Permission denied); nothing was changed.\n";
    EXPECT_EQ(result, "2 entries, Permission denied\nfirst\nfirst\n" + refused + refused + refused + "2 entries\n");
    EXPECT_EQ(readFile(fixture.file()), before);
    EXPECT_FALSE(std::filesystem::exists(fixture.file().string() + "-journal"));
}

// Once the folder can be written again the history is written again, with no restart: the next
// change opens the file for writing. Another file put in its place meanwhile is not the history
// held in memory, and stays read-only.
TEST(ClipboardStoreReliability, AHistoryThatCanBeWrittenAgainIsWrittenWithoutARestart) {
    StoreFixture fixture;
    const auto first = fixture.save({.text = "first", .seconds = 1});
    fixture.close();
    const auto folder = fixture.file().parent_path();

    const std::string result = withoutWriteAccess(fixture.folder().path(), folder, [&] {
        std::string out;
        const auto attempt = [&](ClipboardStore& store, const std::string& text, double seconds) {
            try {
                store.save(Copy{.text = text, .seconds = seconds}.entry(), ClipboardPayload::text(text), {}, roomy(), at(seconds));
                out += text + " saved\n";
            } catch (const Error& error) {
                out += error.message() + "\n";
            }
        };
        {
            ClipboardStore store(fixture.file());
            attempt(store, "while read-only", 2);
            ::chmod(folder.c_str(), 0700);
            attempt(store, "writable again", 3);
            out += store.readOnlyReason().value_or("writable") + "\n";
            store.setPinned(first.id, true, at(4));
            out += std::to_string(store.count()) + " entries\n";
        }
        out += std::to_string(ClipboardStore(fixture.file()).count()) + " entries after reopening\n";

        ::chmod(folder.c_str(), 0555);
        ClipboardStore store(fixture.file());
        ::chmod(folder.c_str(), 0700);
        const auto aside = folder / "aside.sqlite";
        std::filesystem::copy_file(fixture.file(), aside);
        std::filesystem::rename(aside, fixture.file());
        attempt(store, "into another file", 5);
        return out;
    });
    const std::string refused = "The clipboard history can only be read (Permission denied); nothing was changed.\n";
    EXPECT_EQ(result, refused + "writable again saved\nwritable\n2 entries\n2 entries after reopening\n" + refused);
    fixture.reopen();
    EXPECT_TRUE(fixture.store().entry(first.id)->isPinned);
    EXPECT_EQ(fixture.storedTexts(), (std::vector<std::string>{"first", "writable again"}));
}

// The folder of a history open for writing stops taking writes: every change is refused with the
// cause named (only a full disk speaks of disk space), nothing is lost, and once the folder takes
// writes again the next copy is saved.
TEST(ClipboardStoreReliability, AFolderThatStopsTakingWritesNamesTheCause) {
    std::string skipped;
    for (const auto& row : clipboardRefusals()) {
        TempFolder folder;
        const auto file = folder.path() / "Kivo/Clipboard/history.sqlite";
        const auto result = withRefusal(row.refusal, folder.path(), file.parent_path(), [&](const FolderSwitch& refuse, const FolderSwitch& allow) {
            std::string out;
            const auto attempt = [&](const std::function<void()>& change) { out += outcomeOf(change); };
            const auto save = [](ClipboardStore& store, const std::string& text, double seconds) {
                return store.save(Copy{.text = text, .seconds = seconds}.entry(), ClipboardPayload::text(text), {},
                                  roomy(), at(seconds));
            };
            ClipboardStore store(file);
            const auto first = save(store, "first", 1);
            refuse();
            attempt([&] { save(store, "refused " + std::string(20'000, 'r'), 2); });
            attempt([&] { store.setPinned(first.id, true, at(3)); });
            attempt([&] { store.deleteEntries({first.id}); });
            allow();
            attempt([&] { save(store, "allowed", 4); });
            out += std::to_string(store.count()) + " entries\n";
            // What a later start finds: the file is on the folder's own mount, gone after the check.
            out += std::to_string(ClipboardStore(file).count()) + " entries after reopening, ";
            out += SqliteFile(file).value(
                "SELECT group_concat(row, ' ') FROM (SELECT text || ':' || pinned AS row FROM entries ORDER BY copied_at)");
            return out;
        });
        if (!result) {
            skipped += std::string(skipped.empty() ? "" : ", ") + row.name;
            continue;
        }
        const std::string refused = row.message + "\n";
        EXPECT_EQ(*result, refused + refused + refused + "changed\n2 entries\n2 entries after reopening, first:0 allowed:0")
            << row.name;
    }
    if (!skipped.empty()) GTEST_SKIP() << "not here (mounts need root): " << skipped;
}

TEST(ClipboardStoreReliability, FullDiskIsAStorageErrorThatLosesNothing) {
    StoreFixture fixture;
    std::vector<ClipboardEntry> saved;
    for (int i = 0; i < 5; ++i) saved.push_back(fixture.save({.text = "entry " + std::to_string(i) + std::string(2000, 'x'), .seconds = double(i)}));
    const Copy big{.text = "big " + std::string(300'000, 'y'), .seconds = 10};
    const Copy evicting{.text = "evicting " + std::string(300'000, 'z'), .seconds = 11};
    {
        FileSizeLimit limit(std::filesystem::file_size(fixture.file()));
        EXPECT_EQ(errorCase([&] { fixture.save(big); }), Case::storage);
        EXPECT_EQ(errorCase([&] { fixture.save(evicting, ClipboardLimits{.retentionDays = 3650, .bytes = 1 << 30, .count = 5, .tokenLifetime = std::nullopt}); }),
                  Case::storage);
        EXPECT_EQ(fixture.store().count(), 5u);
        for (const auto& entry : saved) EXPECT_EQ(fixture.store().entry(entry.id), entry);
        limit.lift();
        // Space is back: the same copy saves now.
        const auto stored = fixture.save(big);
        EXPECT_EQ(fixture.store().payload(stored.id), big.payload());
    }
    fixture.reopen();
    EXPECT_EQ(fixture.store().count(), 6u);
    for (const auto& entry : saved) EXPECT_EQ(fixture.store().entry(entry.id), entry);
    fixture.close();
    EXPECT_EQ(SqliteFile(fixture.file()).value("PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(std::filesystem::exists(fixture.file().string() + "-journal"));
}

TEST(ClipboardStoreReliability, EverySavedCopySurvivesKillsAtRandomMoments) {
    TempFolder folder;
    const auto report = runCrashKills(KIVO_CLIPBOARD_WRITER, folder / "Kivo/Clipboard/history.sqlite", 200, 0x5eed);
    for (const auto& failure : report.failures) ADD_FAILURE() << failure;
    EXPECT_EQ(report.kills, 200);
    // The writer got far enough for the count limit to evict on most saves.
    EXPECT_GT(report.lastSaved, 2 * crashRunKeptCount);
    ClipboardStore store(folder / "Kivo/Clipboard/history.sqlite");
    EXPECT_LE(store.count(), std::size_t(crashRunKeptCount));
    EXPECT_GE(store.count(), std::size_t(crashRunKeptCount - 1));
}

TEST(ClipboardStoreReliability, CallersOnSeveralThreadsSeeOneOperationAtATime) {
    StoreFixture fixture;
    auto& store = fixture.store();
    std::atomic<int> searches = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                const Copy copy{.text = "thread " + std::to_string(t) + " copy " + std::to_string(i), .seconds = double(i)};
                store.save(copy.entry(), copy.payload(), {}, roomy(), at(i));
                if (i % 3 == 0) store.save(copy.entry(), copy.payload(), {}, roomy(), at(i + 1));
                searches += static_cast<int>(store.search("thread copy", ClipboardFilter::all, 500).size() > 0);
                (void)store.byteCount();
            }
        });
    }
    threads.clear();
    EXPECT_EQ(searches.load(), 160);
    EXPECT_EQ(store.count(), 160u);
    const auto total = store.byteCount();
    fixture.reopen();
    EXPECT_EQ(fixture.store().count(), 160u);
    EXPECT_EQ(fixture.store().byteCount(), total);
}
