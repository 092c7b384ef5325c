// Opening the store: reading every row's metadata, and the payload fingerprint that finds duplicates.
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/ClipboardTagList.h"
#include "KivoClipboard/StoredTime.h"
#include "Platform/Text.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <utility>

namespace kivo {

namespace {

using Row = ClipboardDatabase::Row;

// No row can be larger: six columns make up its size, and SQLite keeps at most 2^31 - 1 bytes in each.
// A larger figure is damage; refusing it also keeps the store's totals far from overflow.
constexpr std::int64_t largestEntryBytes = 6 * std::int64_t{2'147'483'647};

std::string repaired(std::string text) {
    if (text::isValidUtf8(text)) return text;
    return text::fromScalars(text::toScalars(text));
}

struct LoadedRow {
    std::int64_t rowid = 0;
    std::string fingerprint;
    // None for a row that cannot be read: an id that is no UUID, a kind this version does not
    // know (a newer Kivo may have written it), a size no row can have.
    std::optional<ClipboardEntry> entry;
};

LoadedRow entryOf(const Row& row) {
    LoadedRow loaded{.rowid = row.integer(13), .fingerprint = row.text(1), .entry = std::nullopt};
    const auto id = Uuid::parse(row.text(0));
    const auto kind = fromRaw<ClipboardKind>(row.text(4));
    const std::int64_t bytes = row.integer(9);
    if (!id || !kind || bytes < 0 || bytes > largestEntryBytes) return loaded;
    const bool pinned = row.integer(8) != 0;
    const auto pinnedAt = row.isNull(11) ? std::nullopt : std::optional(StoredTime::date(row.real(11)));
    auto imageText = row.isNull(12) ? std::nullopt : std::optional(repaired(row.text(12)));
    loaded.entry.emplace(*id, repaired(row.text(2)), repaired(row.text(3)), *kind, repaired(row.text(5)),
                         repaired(row.text(6)), StoredTime::date(row.real(7)), pinned, bytes,
                         ClipboardTagList::decoded(row.text(10)).value_or(std::vector<ClipboardTag>{}), pinnedAt,
                         std::move(imageText));
    return loaded;
}

void feed(crypto_hash_sha256_state& state, std::string_view text) {
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

} // namespace

std::filesystem::path ClipboardStore::historyFile(const std::filesystem::path& dataHome) {
    return dataHome / "Kivo" / "Clipboard" / "history.sqlite";
}

ClipboardStore::ClipboardStore(const std::filesystem::path& file) : database_(file) {
    try {
        load();
    } catch (const ClipboardError&) {
        database_.throwOpenFailure();
    }
}

void ClipboardStore::load() {
    // Metadata only: payloads and thumbnails stay in the file until someone asks for one.
    auto rows = database_.query(
        "SELECT id,fingerprint,title,text,kind,app_id,app_name,copied_at,pinned,bytes,tags,pinned_at,image_text,"
        "rowid FROM entries",
        {}, entryOf);
    fingerprints_.reserve(rows.size());
    // Two id texts can name one id; the later row wins, as it would one put after another.
    std::unordered_map<Uuid, std::size_t> positions;
    std::vector<ClipboardEntry> entries;
    entries.reserve(rows.size());
    // The records are moved on, not copied: a long history's texts are megabytes.
    for (auto& [rowid, fingerprint, loaded] : rows) {
        // A row that cannot be read stays in the file as it is, and out of the history.
        if (!loaded) {
            unreadableRows_.push_back(rowid);
            unreadableFingerprints_.insert(std::move(fingerprint));
            continue;
        }
        ClipboardEntry& entry = *loaded;
        fingerprints_[fingerprint] = entry.id;
        if (auto [at, added] = positions.try_emplace(entry.id, entries.size()); !added) {
            untrack(entries[at->second]);
            track(entry);
            entries[at->second] = std::move(entry);
        } else {
            track(entry);
            entries.push_back(std::move(entry));
        }
    }
    rows = {};
    index_.insert(std::move(entries));
}

std::string ClipboardStore::fingerprint(const ClipboardPayload& payload) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<const ClipboardPayload::Representation*> sorted;
    for (const auto& item : payload.items) {
        feed(state, "item:" + std::to_string(item.size()) + ":");
        sorted.clear();
        for (const auto& representation : item) sorted.push_back(&representation);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->type < b->type; });
        for (const auto* representation : sorted) {
            feed(state, std::to_string(representation->type.size()) + ":" + representation->type + ":" +
                            std::to_string(representation->data.size()) + ":");
            crypto_hash_sha256_update(&state, representation->data.data(), representation->data.size());
        }
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

} // namespace kivo
