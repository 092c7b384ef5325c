#pragma once
// The clipboard history cut into its headed sections: the pinned entries, then one section per
// calendar day, named "Today", "Yesterday", a weekday or a date.
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct ClipboardSection {
    using Date = std::chrono::system_clock::time_point;

    static constexpr std::string_view pinnedID = "pinned";
    // The one headless section the view shows while a search text is present.
    static constexpr std::string_view resultsID = "results";

    std::string id;
    std::optional<std::string> title;
    std::vector<ClipboardEntry> entries;

    // Consecutive entries of one key share a section; the controller's order (pinned first, then
    // latest first) keeps each key in one run.
    static std::vector<ClipboardSection> history(const std::vector<ClipboardEntry>& entries, Date now,
                                                 const Calendar& calendar, const Locale& locale);

    // "Today", "Yesterday", the weekday for two to six days back, else the month and day (with the
    // year when it is not this year's). `day` is the start of the day to name.
    static std::string dayTitle(Date day, Date now, const Calendar& calendar, const Locale& locale);

    // "day-" and the seconds from 2001-01-01 UTC to the day's start, in the shortest text that
    // reads back as the same double, always with a decimal point.
    static std::string dayID(Date dayStart);

    friend bool operator==(const ClipboardSection&, const ClipboardSection&) = default;
};

} // namespace kivo
