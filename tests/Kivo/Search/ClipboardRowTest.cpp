#include "Kivo/Search/ClipboardRow.h"
#include "Kivo/Clipboard/ClipboardSection.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using Date = ClipboardEntry::Date;

// Noon, Berlin time, on 2024-01-02 (a Tuesday).
const Date now = Date(std::chrono::seconds(1'704'193'200));
Date daysBefore(int days) { return now - std::chrono::hours(24 * days); }

TEST(ClipboardSectionDayTitle, NamesTheDayByHowFarBackItIs) {
    const Calendar berlin = *Calendar::withTimeZone("Europe/Berlin");
    const Locale english("en_US");
    struct Case {
        const char* name;
        Date day;
        const char* title;
    };
    const std::vector<Case> cases{
        {"today", berlin.startOfDay(now), "Today"},
        {"later today", now + std::chrono::hours(5), "Today"},
        {"yesterday", berlin.startOfDay(daysBefore(1)), "Yesterday"},
        {"two days: last year's weekday", berlin.startOfDay(daysBefore(2)), "Sunday"},
        {"six days", berlin.startOfDay(daysBefore(6)), "Wednesday"},
        {"seven days", berlin.startOfDay(daysBefore(7)), "Dec 26, 2023"},
        {"tomorrow, the clock was set back", berlin.startOfDay(now + std::chrono::hours(24)), "Jan 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardSection::dayTitle(c.day, now, berlin, english), c.title) << c.name;
    EXPECT_EQ(ClipboardSection::dayTitle(berlin.startOfDay(daysBefore(3)), now, berlin, Locale("de_DE")), "Samstag");
    EXPECT_EQ(ClipboardSection::dayTitle(berlin.startOfDay(daysBefore(1)), now, berlin, Locale("de_DE")), "Yesterday");
}

TEST(ClipboardRow, TheCommandNamesTheEntryAndWhereItCameFrom) {
    const Calendar berlin = *Calendar::withTimeZone("Europe/Berlin");
    ClipboardEntry entry(*Uuid::parse("6F9619FF-8B86-4011-B42D-00C04FC964FF"), "meeting notes", "text",
                         ClipboardKind::text, "org.example.notes", "Notes", daysBefore(1), false, 4, {});
    Command command = ClipboardRow::command(entry, now, berlin, Locale("en_US"));
    EXPECT_EQ(command.id(), "clipboard.6F9619FF-8B86-4011-B42D-00C04FC964FF");
    EXPECT_EQ(command.title(), "meeting notes");
    EXPECT_EQ(command.kind(), Command::Kind::clipboard);
    EXPECT_EQ(command.detail(), "From Clipboard \u00b7 Notes \u00b7 Yesterday");
    EXPECT_EQ(command.target(), Command::Target::clipboard(entry.id, "org.example.notes"));
    entry.sourceAppName.clear();
    EXPECT_EQ(ClipboardRow::command(entry, now, berlin, Locale("en_US")).detail(),
              "From Clipboard \u00b7 Yesterday");
}

} // namespace
} // namespace kivo
