#pragma once
// Turns several chosen history entries into the one payload that is pasted or copied.
#include "KivoClipboard/ClipboardKind.h"
#include "KivoClipboard/ClipboardPayload.h"

#include <string_view>
#include <utility>
#include <vector>

namespace kivo::ClipboardComposition {

enum class TextStyle {
    original,  // the copies as stored, where possible
    plain,     // their plain text, unchanged
    clean,     // their plain text read as Markdown and cleaned
};

// The entries' kinds and payloads in the order to combine. Throws ClipboardError: missingItem for no
// entries, invalidContent for files that cannot become text or entries without the text or files
// they need, mixedSelection for images alone in a text style.
ClipboardPayload combine(const std::vector<std::pair<ClipboardKind, ClipboardPayload>>& entries,
                         std::string_view separator, TextStyle style);

// Whether combining these kinds would drop images: some image together with any other kind.
bool leavesOutImages(const std::vector<ClipboardKind>& kinds);

} // namespace kivo::ClipboardComposition
