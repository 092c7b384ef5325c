#pragma once
// Between the desktop clipboard's MIME types and the type identifiers of the history: which
// formats the reader asks an owner for (and how much of each it keeps), how they become items,
// and how items are offered again when we own the clipboard.
#include "Kivo/Clipboard/ClipboardReaderFrame.h"
#include "Platform/Pasteboard.h"

#include <cstddef>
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
    // oversized copy is still recognised as one and turned down.
    static std::size_t cap(std::string_view mimeType);

    static std::vector<PasteboardItem> items(const std::vector<ClipboardReaderFrame::Format>& formats);
    // The formats to offer for items we write; a list of files becomes one list of URLs.
    static std::vector<ClipboardReaderFrame::Format> formats(const std::vector<PasteboardItem>& items);
};

} // namespace kivo
