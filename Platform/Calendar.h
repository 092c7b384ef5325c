#pragma once
// A Gregorian calendar in one time zone: finds the next wall-clock time, compares days and
// formats times of day, so that callers never depend on the process's own time zone.
#include "Platform/Locale.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class Calendar {
public:
    using Date = std::chrono::system_clock::time_point;

    // No calendar for an id the time zone database does not know.
    static std::optional<Calendar> withTimeZone(std::string_view timeZoneID);
    // The time zone of this machine.
    static Calendar current();

    const std::string& timeZoneID() const;

    // The first moment strictly after `date` at which the wall clock reads hour:minute:second.
    // A time skipped by a daylight-saving jump gives the end of the jump (the next time that
    // exists); a time the clock passes twice gives its first pass, or the second pass when
    // the first lies at or before `date`. None for fields outside 0...23, 0...59, 0...59.
    std::optional<Date> nextDate(Date after, int hour, int minute, int second) const;

    bool isDateInSameDay(Date a, Date b) const;
    // The first moment of the date's day in this time zone.
    Date startOfDay(Date date) const;
    // Whole calendar days from the day of `from` to the day of `to` (negative when `to` is earlier);
    // none when the calendar cannot tell.
    std::optional<int> daysBetween(Date from, Date to) const;
    bool isDateInSameYear(Date a, Date b) const;
    // The date written with only the fields of a pattern skeleton ("EEEE", "MMMd", "yMMMd"), in the
    // order and words of the locale.
    std::string text(Date date, std::string_view skeleton, const Locale& locale) const;

    // The locale's short time of day (no date) in this time zone, such as "5:00 PM" or "17:00".
    std::string shortTimeText(Date date, const Locale& locale) const;
    // The locale's abbreviated date with its short time, such as "Mar 4, 2023, 9:41 PM".
    std::string dateTimeText(Date date, const Locale& locale) const;

    friend bool operator==(const Calendar& a, const Calendar& b) { return a.timeZoneID() == b.timeZoneID(); }

    // The time zone and what is made once for it; shared by copies.
    struct Zone;

private:
    explicit Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

    // Shared and never changed after construction, so copies are cheap and safe across threads.
    std::shared_ptr<const Zone> zone_;
};

} // namespace kivo
