#pragma once
// Between the desktop clipboard's MIME types and the type identifiers of the history: which
// formats the reader asks an owner for (and how much of each it keeps), how they become items,
// and how items are offered again when we own the clipboard.
#include "Platform/Linux/X11/ClipboardReaderFrame.h"
#include "Platform/Pasteboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct ClipboardMimeTypes {
    ClipboardMimeTypes() = delete;

    static constexpr std::string_view ownWrite = "application/x-kivo-clipboard-write";
    // Set by password managers (KeePassXC, KDE's) on secrets, whatever its value.
    static constexpr std::string_view passwordHint = "x-kde-passwordManagerHint";

    // Whether the reader requests this format at all.
    static bool isCandidate(std::string_view mimeType);
    // How many bytes of the format the reader keeps: one more than the history accepts, so an
    // oversized copy is still recognised as one and turned down. A list of files may be as large as
    // a whole copy.
    static std::size_t cap(std::string_view mimeType);
    // What the reader keeps of a copy whose owner offers these formats, in the owner's order; `fetch`
    // asks the owner for one format and gives none when the read must be abandoned, and so does this.
    // Each format is cut at its cap, and the images together just past the copy budget: such a copy is
    // refused whatever else it holds, so nothing more is asked for and the frame stays small.
    static std::optional<std::vector<ClipboardReaderFrame::Format>> read(
        const std::vector<std::string>& offered, const std::function<std::optional<Bytes>(const std::string&)>& fetch);

    // A list of files cut at its cap is refused as a whole: part of it would paste a silent partial list.
    static std::vector<PasteboardItem> items(const std::vector<ClipboardReaderFrame::Format>& formats);
    // For a copy the history turns down for its size (a list of files past its cap, images past
    // the copy budget, a text format past its own), what it is and how large its owner offered it;
    // none for anything else. `items` is what items() made of the formats.
    static std::optional<PasteboardOversize> oversized(const std::vector<ClipboardReaderFrame::Format>& formats,
                                                       const std::vector<PasteboardItem>& items);
    // The formats to offer for items we write; a list of files becomes one list of URLs.
    static std::vector<ClipboardReaderFrame::Format> formats(const std::vector<PasteboardItem>& items);
};

} // namespace kivo
