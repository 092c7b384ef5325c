#pragma once
// A real history file of generated entries in a temp folder, for the benchmarks that open a store.
#include "ClipboardHistoryGenerator.h"
#include "KivoClipboard/ClipboardDatabase.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/ClipboardTagList.h"
#include "KivoClipboard/StoredTime.h"
#include "tests/Support/TempFolder.h"

#include <filesystem>

namespace kivo::bench {

inline ClipboardPayload payloadOf(const ClipboardEntry& entry) { return ClipboardPayload::text(entry.text); }

// A history file as the store writes it, filled in one transaction so that building it takes
// seconds, not one disk sync per entry.
class ClipboardHistoryFile {
public:
    // In a temp folder of its own, or where the app looks for it under the given data folder.
    explicit ClipboardHistoryFile(std::size_t count, const std::filesystem::path& dataHome = {}) {
        file_ = (dataHome.empty() ? folder_.path() : dataHome) / "Kivo/Clipboard/history.sqlite";
        ClipboardDatabase database(file_);
        database.execute("BEGIN IMMEDIATE");
        ClipboardHistoryGenerator generator;
        for (const ClipboardEntry& entry : generator.entries(count)) {
            const Bytes payload = payloadOf(entry).encoded();
            const Bytes thumbnail(entry.kind == ClipboardKind::image ? 6'000 : 0, 0x42);
            const std::string tags = ClipboardTagList::encoded(entry.tags);
            const auto size = static_cast<std::int64_t>(payload.size() + thumbnail.size() + entry.text.size() +
                                                        entry.title.size() + tags.size() +
                                                        (entry.imageText ? entry.imageText->size() : 0));
            using D = ClipboardDatabase;
            database.execute(
                "INSERT OR IGNORE INTO entries VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {D::text(entry.id.string()), D::text(ClipboardStore::fingerprint(payloadOf(entry))), D::text(entry.title),
                 D::text(entry.text), D::text(std::string(rawValue(entry.kind))), D::text(entry.sourceAppID),
                 D::text(entry.sourceAppName), D::real(StoredTime::seconds(entry.copiedAt)),
                 D::integer(entry.isPinned ? 1 : 0), D::integer(size), D::blob(payload), D::blob(thumbnail), D::text(tags),
                 entry.pinnedAt ? D::real(StoredTime::seconds(*entry.pinnedAt)) : D::null(),
                 entry.imageText ? D::text(*entry.imageText) : D::null()});
        }
        database.execute("COMMIT");
    }
    const std::filesystem::path& file() const { return file_; }

private:
    test::TempFolder folder_;
    std::filesystem::path file_;
};

} // namespace kivo::bench
