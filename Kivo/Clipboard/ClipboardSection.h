#pragma once
// Headings of the clipboard history by day.
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <chrono>
#include <string>

namespace kivo::ClipboardSection {

using Date = std::chrono::system_clock::time_point;

// "Today", "Yesterday", the weekday for two to six days back, else the month and day (with the year
// when it is not this year's). `day` is the start of the day to name.
std::string dayTitle(Date day, Date now, const Calendar& calendar, const Locale& locale);

} // namespace kivo::ClipboardSection
