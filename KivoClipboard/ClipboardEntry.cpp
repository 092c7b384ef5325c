#include "KivoClipboard/ClipboardEntry.h"

#include <algorithm>

namespace kivo {

ClipboardEntry::ClipboardEntry(Uuid id, std::string title, std::string text, ClipboardKind kind,
                               std::string sourceAppID, std::string sourceAppName, Date copiedAt, bool isPinned,
                               std::int64_t byteCount, std::vector<ClipboardTag> tags, std::optional<Date> pinnedAt,
                               std::optional<std::string> imageText)
    : id(id), title(std::move(title)), text(std::move(text)), kind(kind), sourceAppID(std::move(sourceAppID)),
      sourceAppName(std::move(sourceAppName)), copiedAt(copiedAt), isPinned(isPinned),
      pinnedAt(isPinned ? std::optional<Date>(pinnedAt.value_or(copiedAt)) : std::nullopt), byteCount(byteCount),
      tags(std::move(tags)), imageText(std::move(imageText)) {}

bool ClipboardEntry::isToken() const {
    const ClipboardTag token{ClipboardTag::Key::category, "token"};
    return std::find(tags.begin(), tags.end(), token) != tags.end();
}

} // namespace kivo
