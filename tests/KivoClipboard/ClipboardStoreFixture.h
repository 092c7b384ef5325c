#pragma once
// A clipboard store over a real history file in a temp folder, with copies made in one line.
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardStore.h"
#include "KivoClipboard/ClipboardTagList.h"
#include "KivoClipboard/StoredTime.h"
#include "../Support/SqliteFile.h"
#include "../Support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo::test {

using Date = ClipboardEntry::Date;

// Seconds after a fixed moment, so that every time is exact in the file.
inline Date at(double seconds) { return StoredTime::date(1'700'000'000.0 + seconds); }

inline const ClipboardTag tokenTag{ClipboardTag::Key::category, "token"};
inline const ClipboardTag textTag{ClipboardTag::Key::category, "text"};

inline ClipboardLimits roomy() { return {.retentionDays = 3650, .bytes = 1 << 30, .count = 10'000, .tokenLifetime = std::nullopt}; }

struct Copy {
    std::string text;
    double seconds = 0;
    std::vector<ClipboardTag> tags{textTag};
    bool pinned = false;
    ClipboardKind kind = ClipboardKind::text;
    std::optional<std::string> imageText = std::nullopt;

    ClipboardEntry entry() const {
        return ClipboardEntry(Uuid::random(), "Title of " + text, text, kind, "org.example.notes", "Notes", at(seconds), pinned,
                              0, tags, std::nullopt, imageText);
    }
    ClipboardPayload payload() const { return ClipboardPayload::text(text); }
};

inline ClipboardError::Case errorCase(const std::function<void()>& action) {
    try {
        action();
    } catch (const ClipboardError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no ClipboardError";
    return ClipboardError::Case::invalidContent;
}

class StoreFixture {
public:
    StoreFixture() : file_(folder_ / "Kivo/Clipboard/history.sqlite") { reopen(); }

    ClipboardStore& store() { return *store_; }
    const std::filesystem::path& file() const { return file_; }
    const TempFolder& folder() const { return folder_; }
    void reopen() {
        store_.reset();
        store_ = std::make_unique<ClipboardStore>(file_);
    }
    void close() { store_.reset(); }

    ClipboardEntry save(const Copy& copy, const ClipboardLimits& limits = roomy(), std::optional<Date> now = std::nullopt) {
        return store_->save(copy.entry(), copy.payload(), {}, limits, now.value_or(at(copy.seconds)));
    }
    // The ids in the file, and in memory, as texts.
    std::vector<std::string> rowTexts(const std::string& column) {
        std::vector<std::string> out;
        for (const auto& row : SqliteFile(file_).rows("SELECT " + column + " FROM entries ORDER BY copied_at, text")) {
            out.push_back(row.at(0).value_or("NULL"));
        }
        return out;
    }
    std::vector<std::string> storedTexts() { return rowTexts("text"); }

private:
    TempFolder folder_;
    std::filesystem::path file_;
    // Not an optional: GCC 12's flow analysis read the optional's reset as a use of the store's
    // uninitialised members (-Wmaybe-uninitialized).
    std::unique_ptr<ClipboardStore> store_;
};

} // namespace kivo::test
