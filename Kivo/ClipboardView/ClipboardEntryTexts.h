#pragma once
// The two small texts the history shows for an entry: when it was copied, and where a link goes.
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <optional>
#include <string>

namespace kivo {

struct ClipboardEntryTexts {
    // "Today, " or "Yesterday, " and the short time, else the abbreviated date with the short time.
    static std::string copiedText(ClipboardEntry::Date date, ClipboardEntry::Date now, const Calendar& calendar,
                                  const Locale& locale);
    // The link's host as written, without a leading lower-case "www."; none for text that is not a
    // URL with a host.
    static std::optional<std::string> host(const ClipboardEntry& entry);
};

} // namespace kivo
