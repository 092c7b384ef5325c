#pragma once
// Which icon a history row starts with: a picture's thumbnail, a file's own icon, the icon of the
// app the copy came from, or a symbol for the kind of copy. The view draws what this chooses.
#include "Kivo/ClipboardView/ClipboardIcons.h"
#include "KivoClipboard/ClipboardEntry.h"

#include <string>
#include <string_view>

namespace kivo {

struct ClipboardEntryIcon {
    enum class Look {
        // The thumbnail scaled to fit the square, unclipped: a copied image file.
        thumbnailFit,
        // The thumbnail filling a rounded, bordered square: an image copy.
        thumbnailFill,
        // The icon of the file at `key` (generic data for the empty path), scaled to fit.
        file,
        // The icon of the app with the identifier `key`, at 20 points.
        app,
        // The symbol named `key` on a tinted square.
        symbol,
    };

    Look look = Look::symbol;
    std::string key;

    static ClipboardEntryIcon choose(const ClipboardEntry& entry, bool hasThumbnail, ClipboardIcons& icons);
    // The first non-empty line of a file entry's text: its first path.
    static std::string firstPath(std::string_view text);
    static std::string_view symbol(ClipboardKind kind);

    friend bool operator==(const ClipboardEntryIcon&, const ClipboardEntryIcon&) = default;
};

} // namespace kivo
