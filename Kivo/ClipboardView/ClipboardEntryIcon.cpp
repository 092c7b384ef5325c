/*
 * Picks a history row's leading icon from the look its kind row gives (files, image or other),
 * whether a thumbnail exists and whether the icon cache can give the source app's icon. File
 * entries without a thumbnail are keyed by their first path.
 */
#include "Kivo/ClipboardView/ClipboardEntryIcon.h"

#include "Kivo/Clipboard/ClipboardKinds.h"

namespace kivo {

std::string ClipboardEntryIcon::firstPath(std::string_view text) {
    // Skips empty lines. For "\n\n/a\n/b" it returns "/a". Text with no non-empty line gives the
    // empty path.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) return std::string(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

std::string_view ClipboardEntryIcon::symbol(ClipboardKind kind) { return clipboardKindRow(kind).symbol; }

ClipboardEntryIcon ClipboardEntryIcon::choose(const ClipboardEntry& entry, bool hasThumbnail, ClipboardIcons& icons) {
    const ClipboardKindRow::Content content = clipboardKindRow(entry.kind).content;
    if (content == ClipboardKindRow::Content::files) {
        if (hasThumbnail) return {Look::thumbnailFit, {}};
        return {Look::file, firstPath(entry.text)};
    }
    if (content == ClipboardKindRow::Content::image && hasThumbnail) return {Look::thumbnailFill, {}};
    // An app the cache gives no icon for falls back to the kind's symbol.
    if (icons.app(entry.sourceAppID)) return {Look::app, entry.sourceAppID};
    return {Look::symbol, std::string(symbol(entry.kind))};
}

} // namespace kivo
