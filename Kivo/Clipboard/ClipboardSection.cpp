/*
 * Groups the history's entries into headed sections. Pinned entries share the key "pinned". Every
 * other entry is keyed by dayID of the start of its calendar day. dayTitle names that day relative
 * to now.
 */
#include "Kivo/Clipboard/ClipboardSection.h"

#include <charconv>

namespace kivo {

namespace {

// 2001-01-01 00:00:00 UTC, the epoch stored day ids count from.
constexpr std::chrono::seconds referenceEpoch{978'307'200};

} // namespace

std::string ClipboardSection::dayID(Date dayStart) {
    // A day before the reference epoch gives a negative count.
    const double seconds = std::chrono::duration<double>(dayStart.time_since_epoch() - referenceEpoch).count();
    char buffer[64];
    // Fixed notation: the shortest general form would switch to an exponent for round numbers.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text(buffer, written.ptr);
    // Fixed notation with no precision writes a whole number without a point, for example 86400 as
    // "86400", so ".0" is added and the id reads "day-86400.0".
    if (text.find('.') == std::string::npos) text += ".0";
    return "day-" + text;
}

std::vector<ClipboardSection> ClipboardSection::history(const std::vector<ClipboardEntry>& entries, Date now,
                                                        const Calendar& calendar, const Locale& locale) {
    std::vector<ClipboardSection> sections;
    for (const ClipboardEntry& entry : entries) {
        const Date dayStart = calendar.startOfDay(entry.copiedAt);
        std::string key = entry.isPinned ? std::string(pinnedID) : dayID(dayStart);
        // Only the last section is compared. A key that comes back after another key starts a
        // second section with the same id.
        if (!sections.empty() && sections.back().id == key) {
            sections.back().entries.push_back(entry);
            continue;
        }
        std::string title = entry.isPinned ? "Pinned" : dayTitle(dayStart, now, calendar, locale);
        sections.push_back({std::move(key), std::move(title), {entry}});
    }
    return sections;
}

std::string ClipboardSection::dayTitle(Date day, Date now, const Calendar& calendar, const Locale& locale) {
    // A day count the calendar cannot give is named "Today", the same as zero.
    const std::optional<int> days = calendar.daysBetween(day, calendar.startOfDay(now));
    if (!days || *days == 0) return "Today";
    if (*days == 1) return "Yesterday";
    // The weekday name is used from two to six days back; negative counts fall through to the
    // date.
    if (*days >= 2 && *days <= 6) return calendar.text(day, "EEEE", locale);
    // Also a day after today, when the clock was set back.
    return calendar.text(day, calendar.isDateInSameYear(day, now) ? "MMMd" : "yMMMd", locale);
}

} // namespace kivo
