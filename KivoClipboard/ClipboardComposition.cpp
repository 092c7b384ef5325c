/*
 * Combines chosen history entries into one payload. A selection of only files or only images keeps
 * its items by concatenating them. A single entry in the original style is returned unchanged. Any
 * other selection becomes one text made of a piece per entry, joined by the separator. Images add
 * no piece to that text, which leavesOutImages lets callers detect beforehand, and every refusal
 * is thrown as a ClipboardError.
 */
#include "KivoClipboard/ClipboardComposition.h"

#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardTextCleaner.h"

#include <algorithm>

namespace kivo::ClipboardComposition {

namespace {

using Entries = std::vector<std::pair<ClipboardKind, ClipboardPayload>>;

// True for an empty list, which is why combine rejects no entries before calling it.
bool all(const Entries& entries, ClipboardKind kind) {
    return std::all_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == kind; });
}

// Items are kept in entry order, one payload's after another's; the entries' kinds are ignored.
ClipboardPayload concatenated(const Entries& entries) {
    ClipboardPayload result;
    for (const auto& [kind, payload] : entries)
        result.items.insert(result.items.end(), payload.items.begin(), payload.items.end());
    return result;
}

[[noreturn]] void fail(ClipboardError::Case errorCase) { throw ClipboardError(errorCase); }

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) result += separator;
        result += pieces[i];
    }
    return result;
}

} // namespace

ClipboardPayload combine(const Entries& entries, std::string_view separator, TextStyle style) {
    if (entries.empty()) fail(ClipboardError::Case::missingItem);
    // File selections cannot be restyled, so any text style is invalidContent, and every payload
    // must yield file URLs before they are merged.
    if (all(entries, ClipboardKind::file)) {
        if (style != TextStyle::original) fail(ClipboardError::Case::invalidContent);
        for (const auto& [kind, payload] : entries)
            if (!payload.fileURLs()) fail(ClipboardError::Case::invalidContent);
        return concatenated(entries);
    }
    if (all(entries, ClipboardKind::image)) {
        if (style != TextStyle::original) fail(ClipboardError::Case::mixedSelection);
        return concatenated(entries);
    }
    if (entries.size() == 1 && style == TextStyle::original) return entries.front().second;

    std::vector<std::string> pieces;
    for (const auto& [kind, payload] : entries) {
        switch (kind) {
        // An image adds no piece. Because joined only places separators between pieces, an image
        // next to a text leaves no empty gap: {image, text} gives just the text.
        case ClipboardKind::image: break;
        case ClipboardKind::file: {
            const auto urls = payload.fileURLs();
            if (!urls) fail(ClipboardError::Case::invalidContent);
            std::vector<std::string> paths;
            // Several files in one entry become their paths joined with the same separator as the
            // entries, so files a and b, then a text t, with "\n" give "a\nb\nt".
            for (const auto& url : *urls) paths.push_back(url.path());
            pieces.push_back(joined(paths, separator));
            break;
        }
        case ClipboardKind::text:
        case ClipboardKind::link: {
            const auto text = payload.plainText();
            if (!text) fail(ClipboardError::Case::invalidContent);
            pieces.push_back(style == TextStyle::clean ? ClipboardTextCleaner::clean(*text) : *text);
            break;
        }
        }
    }
    return ClipboardPayload::text(joined(pieces, separator));
}

// Needs both an image and some other kind: {image, text} gives true, while only images or no
// images give false.
bool leavesOutImages(const std::vector<ClipboardKind>& kinds) {
    const bool images = std::find(kinds.begin(), kinds.end(), ClipboardKind::image) != kinds.end();
    const bool others = std::any_of(kinds.begin(), kinds.end(), [](ClipboardKind k) { return k != ClipboardKind::image; });
    return images && others;
}

} // namespace kivo::ClipboardComposition
