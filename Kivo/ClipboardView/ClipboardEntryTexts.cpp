/*
 * Formats an entry's copy time against now by the calendar's whole-day difference, and takes a
 * link's host from the entry's text through the URL parser.
 */
#include "Kivo/ClipboardView/ClipboardEntryTexts.h"

#include "Platform/Url.h"

namespace kivo {

std::string ClipboardEntryTexts::copiedText(ClipboardEntry::Date date, ClipboardEntry::Date now,
                                            const Calendar& calendar, const Locale& locale) {
    // `days` is optional. When the calendar gives none, neither comparison matches and the full
    // date-time text is used, as for two days or more.
    const std::optional<int> days = calendar.daysBetween(date, now);
    if (days == 0) return "Today, " + calendar.shortTimeText(date, locale);
    if (days == 1) return "Yesterday, " + calendar.shortTimeText(date, locale);
    return calendar.dateTimeText(date, locale);
}

std::optional<std::string> ClipboardEntryTexts::host(const ClipboardEntry& entry) {
    const std::optional<Url> url = Url::parse(entry.text);
    if (!url) return std::nullopt;
    std::string host = url->encodedHost();
    if (host.empty()) return std::nullopt;
    // Only the lower-case form: "WWW." and "www2." are names of their own.
    if (host.starts_with("www.")) host.erase(0, 4);
    return host;
}

} // namespace kivo
