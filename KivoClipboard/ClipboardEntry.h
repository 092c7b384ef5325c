#pragma once
// One stored copy as metadata: what lists, search and the launcher work on. The payload itself
// stays in the database until it is needed.
#include "KivoClipboard/ClipboardKind.h"
#include "KivoClipboard/ClipboardTag.h"
#include "Platform/Uuid.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardEntry {
    using Date = std::chrono::system_clock::time_point;

    ClipboardEntry() = default;
    // A pinned entry without a pin time is pinned since its copy; an unpinned one has no pin time,
    // whatever was given. Later assignments change only the field assigned.
    ClipboardEntry(Uuid id, std::string title, std::string text, ClipboardKind kind, std::string sourceAppID,
                   std::string sourceAppName, Date copiedAt, bool isPinned, std::int64_t byteCount,
                   std::vector<ClipboardTag> tags, std::optional<Date> pinnedAt = std::nullopt,
                   std::optional<std::string> imageText = std::nullopt);

    Uuid id;
    std::string title;
    std::string text;
    ClipboardKind kind = ClipboardKind::text;
    std::string sourceAppID;
    std::string sourceAppName;
    Date copiedAt;
    bool isPinned = false;
    std::optional<Date> pinnedAt;
    std::int64_t byteCount = 0;
    std::vector<ClipboardTag> tags;
    std::optional<std::string> imageText;

    // Tagged (category, "token") exactly: a secret-looking copy.
    bool isToken() const;

    friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

} // namespace kivo
