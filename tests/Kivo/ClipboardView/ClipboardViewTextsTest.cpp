#include "Kivo/ClipboardView/ClipboardEntryTexts.h"
#include "tests/Kivo/ClipboardView/ClipboardViewFixtures.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using namespace clipviewtest;

TEST(ClipboardViewCopiedText, SaysTodayOrYesterdayWithTheTimeElseTheDate) {
    const Calendar calendar = berlin();
    // Yesterday at 21:05 and this morning at 00:01, in a 24-hour and a 12-hour locale.
    EXPECT_EQ(ClipboardEntryTexts::copiedText(at(1'718'305'500), noon, calendar, Locale("de_DE")), "Yesterday, 21:05");
    EXPECT_EQ(ClipboardEntryTexts::copiedText(at(1'718'316'060), noon, calendar, Locale("en_GB")), "Today, 00:01");
    const std::string morning = ClipboardEntryTexts::copiedText(at(1'718'316'060), noon, calendar, Locale("en_US"));
    EXPECT_TRUE(morning.starts_with("Today, 12:01")) << morning;
    EXPECT_NE(morning.find("AM"), std::string::npos) << morning;

    // Two days back, and a time after now on another day, give the whole date.
    const std::string older = ClipboardEntryTexts::copiedText(daysBefore(noon, 2), noon, calendar, Locale("en_US"));
    EXPECT_TRUE(older.starts_with("Jun 12, 2024")) << older;
    EXPECT_NE(older.find("12:00"), std::string::npos) << older;
    const std::string later = ClipboardEntryTexts::copiedText(noon + std::chrono::hours(24), noon, calendar, Locale("en_US"));
    EXPECT_TRUE(later.starts_with("Jun 15, 2024")) << later;
}

TEST(ClipboardViewHost, TakesTheHostAsWrittenWithoutALowerCaseWww) {
    struct Case {
        const char* text;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases{
        {"https://www.example.com/path?q=1", "example.com"},
        {"https://example.com", "example.com"},
        {"https://WWW.Example.com/", "WWW.Example.com"},
        {"https://www2.example.com/", "www2.example.com"},
        {"https://user:secret@www.example.com:8443/", "example.com"},
        {"https://ex%41mple.com/", "ex%41mple.com"},
        {"http://[::1]:8080/", "[::1]"},
        {"mailto:someone@example.com", std::nullopt},
        {"/usr/share/doc", std::nullopt},
        {"file:///usr/share/doc", std::nullopt},
        {"hello world", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardEntryTexts::host(entry("1", noon, false, ClipboardKind::link, c.text)), c.host) << c.text;
}

} // namespace
} // namespace kivo
