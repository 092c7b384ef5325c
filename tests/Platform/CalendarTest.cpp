/*
 * Tests Calendar, which is built from a time zone ID. withTimeZone returns an empty optional for
 * unknown IDs. nextDate finds the first instant strictly after a start whose wall-clock time in
 * the zone matches the given hour, minute and second, and it follows daylight-saving jumps.
 * isDateInSameDay compares local calendar days, and the text methods format an instant for a
 * Locale in the calendar's own zone. Dates are built as UTC instants from sys_days plus hours.
 */
#include "Platform/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace kivo;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using Date = Calendar::Date;

// Dereferences without a check, so a zone ID this test needs must always be known.
Calendar newYork() { return *Calendar::withTimeZone("America/New_York"); }

// Locale data may put a narrow no-break space (U+202F) before AM/PM. This replaces every one with
// an ordinary space so expected strings can be typed plainly.
std::string plain(std::string text) {
    static const std::string narrowSpace = "\u202F";
    for (auto at = text.find(narrowSpace); at != std::string::npos; at = text.find(narrowSpace))
        text.replace(at, narrowSpace.size(), " ");
    return text;
}

} // namespace

TEST(Calendar, RefusesAnUnknownTimeZone) {
    EXPECT_FALSE(Calendar::withTimeZone("Nowhere/Atlantis"));
    EXPECT_EQ(Calendar::withTimeZone("Europe/Berlin")->timeZoneID(), "Europe/Berlin");
    EXPECT_FALSE(Calendar::current().timeZoneID().empty());
}

TEST(Calendar, NextDateIsStrictlyAfterTheStart) {
    // EDT is UTC−4, so 16:00 UTC is noon in New York.
    const Date noon = sys_days{2024y / June / 14} + 16h;  // 12:00 EDT
    EXPECT_EQ(newYork().nextDate(noon, 13, 15, 0), noon + 1h + 15min);
    // The same wall time as the start does not count, so the answer is the next day, 24 hours
    // later.
    EXPECT_EQ(newYork().nextDate(noon, 12, 0, 0), noon + 24h);
    // Starting 1 ms earlier makes noon itself the first match strictly after the start.
    EXPECT_EQ(newYork().nextDate(noon - 1ms, 12, 0, 0), noon);
    // 11:00 has already passed today, so the next one is tomorrow: 11:00 EDT is 15:00 UTC on the
    // 15th, which is noon + 23h.
    EXPECT_EQ(newYork().nextDate(noon, 11, 0, 0), noon + 23h);
}

TEST(Calendar, NextDateFollowsTheWallClockAcrossDaylightSaving) {
    // Clocks jump from 2:00 EST to 3:00 EDT on 10 March 2024 (07:00 UTC).
    const Date springDay = sys_days{2024y / March / 10};
    // 06:00 UTC is 1:00 EST. 2:30 never occurs that day, so the answer is 07:00 UTC, where the
    // clock reads 3:00 EDT.
    EXPECT_EQ(newYork().nextDate(springDay + 6h, 2, 30, 0), springDay + 7h) << "skipped time gives the end of the jump";
    // 4:00 EDT is 08:00 UTC, one hour after the jump.
    EXPECT_EQ(newYork().nextDate(springDay + 6h, 4, 0, 0), springDay + 8h);
    // 07:30 UTC is 3:30 EDT, past today's missing 2:30, so the answer is 11 March at 2:30 EDT,
    // which is 06:30 UTC.
    EXPECT_EQ(newYork().nextDate(springDay + 7h + 30min, 2, 30, 0), springDay + 24h + 6h + 30min);

    // Clocks fall back from 2:00 EDT to 1:00 EST on 3 November 2024: 1:30 comes at 05:30 and 06:30 UTC.
    const Date autumnDay = sys_days{2024y / November / 3};
    // 04:00 UTC is midnight EDT, so the first 1:30 (EDT, 05:30 UTC) is chosen.
    EXPECT_EQ(newYork().nextDate(autumnDay + 4h, 1, 30, 0), autumnDay + 5h + 30min);
    // Starting exactly at the first 1:30 gives the repeated one, an hour later in EST.
    EXPECT_EQ(newYork().nextDate(autumnDay + 5h + 30min, 1, 30, 0), autumnDay + 6h + 30min);
    // After both occurrences, the next is 4 November at 1:30 EST, which is 06:30 UTC the following
    // day.
    EXPECT_EQ(newYork().nextDate(autumnDay + 6h + 30min, 1, 30, 0), autumnDay + 30h + 30min);
}

TEST(Calendar, NextDateRefusesFieldsOutOfRange) {
    const Date noon = sys_days{2024y / June / 14} + 16h;
    // Hour 24, minute 60 and a negative hour are each rejected with an empty result rather than
    // rolled over.
    EXPECT_FALSE(newYork().nextDate(noon, 24, 0, 0));
    EXPECT_FALSE(newYork().nextDate(noon, 5, 60, 0));
    EXPECT_FALSE(newYork().nextDate(noon, -1, 0, 0));
}

TEST(Calendar, ComparesDaysInItsOwnTimeZone) {
    // Adding 2h gives 01:00 UTC on the 15th but 21:00 on the 14th in New York.
    const Date evening = sys_days{2024y / June / 14} + 23h;  // 19:00 in New York, 23:00 UTC
    EXPECT_TRUE(newYork().isDateInSameDay(evening, evening + 2h));  // 21:00 there, next day in UTC
    // Adding 5h gives 04:00 UTC, which is midnight EDT on the 15th, a new local day.
    EXPECT_FALSE(newYork().isDateInSameDay(evening, evening + 5h));
    EXPECT_FALSE(Calendar::withTimeZone("UTC")->isDateInSameDay(evening, evening + 2h));
}

TEST(Calendar, ShortTimeTextUsesTheLocaleAndTheTimeZone) {
    const Date date = sys_days{2024y / June / 14} + 21h + 5min;  // 17:05 in New York
    EXPECT_EQ(plain(newYork().shortTimeText(date, Locale("en_US"))), "5:05 PM");
    EXPECT_EQ(newYork().shortTimeText(date, Locale("de_DE")), "17:05");
    // Tokyo is UTC+9, so 21:05 UTC is 06:05 the next morning, and en_GB writes it as a zero-padded
    // 24-hour time.
    EXPECT_EQ(Calendar::withTimeZone("Asia/Tokyo")->shortTimeText(date, Locale("en_GB")), "06:05");
}

// Formats are made once per locale and reused: each call still writes its own calendar's zone and
// the Gregorian year, also for a locale whose own calendar counts years otherwise.
TEST(Calendar, ReusedFormatsFollowEachCallsZone) {
    const Date date = sys_days{2024y / June / 14} + 21h + 5min;
    const Calendar tokyo = *Calendar::withTimeZone("Asia/Tokyo");
    // Two rounds, so the second round runs with formats already made for each locale by the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(newYork().shortTimeText(date, Locale("de_DE")), "17:05");
        EXPECT_EQ(tokyo.shortTimeText(date, Locale("de_DE")), "06:05");
        // The pattern "EEEE" gives the full weekday name, which differs by zone for the same
        // instant.
        EXPECT_EQ(newYork().text(date, "EEEE", Locale("en_US")), "Friday");
        EXPECT_EQ(tokyo.text(date, "EEEE", Locale("en_US")), "Saturday");
        EXPECT_EQ(plain(newYork().dateTimeText(date, Locale("en_US"))), "Jun 14, 2024, 5:05 PM");
        EXPECT_EQ(plain(tokyo.dateTimeText(date, Locale("en_US"))), "Jun 15, 2024, 6:05 AM");
        // Only checks that "2024" appears, leaving the rest of the Thai text free.
        EXPECT_NE(tokyo.text(date, "y", Locale("th_TH")).find("2024"), std::string::npos);
    }
}
