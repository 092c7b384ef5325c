#include "Kivo/Clipboard/ClipboardSection.h"

namespace kivo::ClipboardSection {

std::string dayTitle(Date day, Date now, const Calendar& calendar, const Locale& locale) {
    const std::optional<int> days = calendar.daysBetween(day, calendar.startOfDay(now));
    if (!days || *days == 0) return "Today";
    if (*days == 1) return "Yesterday";
    if (*days >= 2 && *days <= 6) return calendar.text(day, "EEEE", locale);
    // Also a day after today, when the clock was set back.
    return calendar.text(day, calendar.isDateInSameYear(day, now) ? "MMMd" : "yMMMd", locale);
}

} // namespace kivo::ClipboardSection
