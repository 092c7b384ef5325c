#include "Kivo/Clipboard/ClipboardSection.h"
#include "tests/Kivo/ClipboardView/ClipboardViewFixtures.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using namespace clipviewtest;

std::vector<std::string> ids(const std::vector<ClipboardSection>& sections) {
    std::vector<std::string> result;
    for (const auto& section : sections) result.push_back(section.id);
    return result;
}

TEST(ClipboardSectionDayTitle, NamesDaysByCalendarDaysInTheGivenLocale) {
    const Calendar calendar = berlin();
    struct Case {
        const char* name;
        Date day;
        Date now;
        const char* locale;
        const char* title;
    };
    const Date newYear = at(1'735'815'600);  // 2025-01-02 12:00
    const std::vector<Case> cases{
        {"today", calendar.startOfDay(noon), noon, "en_US", "Today"},
        {"a moment later today", noon + std::chrono::hours(5), noon, "en_US", "Today"},
        {"yesterday", calendar.startOfDay(daysBefore(noon, 1)), noon, "en_US", "Yesterday"},
        {"two days: weekday", calendar.startOfDay(daysBefore(noon, 2)), noon, "en_US", "Wednesday"},
        {"six days: weekday", calendar.startOfDay(daysBefore(noon, 6)), noon, "en_US", "Saturday"},
        {"seven days: month and day", calendar.startOfDay(daysBefore(noon, 7)), noon, "en_US", "Jun 7"},
        {"a later day: month and day", calendar.startOfDay(noon + std::chrono::hours(24)), noon, "en_US", "Jun 15"},
        {"2 January, 31 December: weekday", calendar.startOfDay(daysBefore(newYear, 2)), newYear, "en_US", "Tuesday"},
        {"2 January, 20 December: with the year", calendar.startOfDay(daysBefore(newYear, 13)), newYear, "en_US",
         "Dec 20, 2024"},
        // 31 March 2024 has 23 hours in Berlin; from its start to 00:30 the next day is one day.
        {"a 23-hour day counts as one", at(1'711'839'600), at(1'711'924'200), "en_US", "Yesterday"},
        {"German weekday", calendar.startOfDay(daysBefore(noon, 3)), noon, "de_DE", "Dienstag"},
        {"German month", calendar.startOfDay(daysBefore(noon, 7)), noon, "de_DE", "7. Juni"},
        {"German yesterday stays English", calendar.startOfDay(daysBefore(noon, 1)), noon, "de_DE", "Yesterday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardSection::dayTitle(c.day, c.now, calendar, Locale(c.locale)), c.title) << c.name;
}

TEST(ClipboardSectionID, CountsSecondsSince2001WithADecimalPoint) {
    EXPECT_EQ(ClipboardSection::dayID(at(1'718'316'000)), "day-740008800.0");
    EXPECT_EQ(ClipboardSection::dayID(at(978'307'200)), "day-0.0");
    // 31 December 2000, a day before the count starts.
    EXPECT_EQ(ClipboardSection::dayID(at(978'220'800)), "day--86400.0");
    EXPECT_EQ(ClipboardSection::dayID(at(978'307'200) + std::chrono::milliseconds(500)), "day-0.5");
}

TEST(ClipboardSectionHistory, CutsEntriesIntoPinnedAndDaySections) {
    const Calendar calendar = berlin();
    const Locale english("en_US");
    EXPECT_TRUE(ClipboardSection::history({}, noon, calendar, english).empty());

    const auto onlyPinned = ClipboardSection::history(
        {entry("1", noon, true), entry("2", daysBefore(noon, 40), true)}, noon, calendar, english);
    ASSERT_EQ(onlyPinned.size(), 1u);
    EXPECT_EQ(onlyPinned[0].id, "pinned");
    EXPECT_EQ(onlyPinned[0].title, "Pinned");
    EXPECT_EQ(onlyPinned[0].entries.size(), 2u);

    // 00:01 and 23:59 the night before fall on two days; entries of one day share its section.
    const std::vector<ClipboardEntry> entries{
        entry("1", daysBefore(noon, 3), true), entry("2", noon), entry("3", at(1'718'316'060)),
        entry("4", at(1'718'315'940)),         entry("5", at(1'718'305'500)),
    };
    const auto sections = ClipboardSection::history(entries, noon, calendar, english);
    EXPECT_EQ(ids(sections), (std::vector<std::string>{"pinned", "day-740008800.0", "day-739922400.0"}));
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].title, "Today");
    EXPECT_EQ(sections[1].entries, (std::vector<ClipboardEntry>{entries[1], entries[2]}));
    EXPECT_EQ(sections[2].title, "Yesterday");
    EXPECT_EQ(sections[2].entries, (std::vector<ClipboardEntry>{entries[3], entries[4]}));
}

TEST(ClipboardSectionHistory, ADaysIDStaysTheSameWhateverTheTimeAndTheClock) {
    const Calendar calendar = berlin();
    const Locale english("en_US");
    const auto morning = ClipboardSection::history({entry("1", at(1'718'316'060))}, noon, calendar, english);
    const auto evening = ClipboardSection::history({entry("2", noon + std::chrono::hours(8))},
                                                   noon + std::chrono::hours(48), calendar, english);
    EXPECT_EQ(morning[0].id, evening[0].id);
    EXPECT_EQ(evening[0].title, "Friday");
}

TEST(ClipboardSectionHistory, OnlyNeighboursShareASection) {
    const auto sections = ClipboardSection::history(
        {entry("1", noon), entry("2", noon, true), entry("3", noon)}, noon, berlin(), Locale("en_US"));
    EXPECT_EQ(ids(sections), (std::vector<std::string>{"day-740008800.0", "pinned", "day-740008800.0"}));
}

} // namespace
} // namespace kivo
