/*
 * Checks that ParameterParser::parse picks typed values out of a typed command (durations, delays,
 * clock times, percentages, numbers and toggles) and keeps the words it doesn't use, in their
 * typed form, as a remainder. Each row names a query, the values expected in order and the
 * expected remainder, and one parameterized test compares the whole ParsedQuery. The PrintTo
 * overloads make a failing row print as readable values instead of raw bytes. A final test checks
 * that a delay and a duration with the same seconds are told apart both by equality and by hash.
 */
#include "KivoCore/Actions/ParameterParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kivo {

// Readable failure messages: "duration(7200)", "clockTime(5:30 pm)".
void PrintTo(const ParsedValue& parsed, std::ostream* out) {
    // The variant is printed through one generic lambda in which if constexpr chooses a branch per
    // alternative. Any alternative not named earlier falls into the last branch, which reads isOn
    // as a toggle.
    std::visit(
        [out](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ParsedValue::Duration>) *out << "duration(" << payload.seconds << ")";
            else if constexpr (std::is_same_v<T, ParsedValue::Delay>) *out << "delay(" << payload.seconds << ")";
            else if constexpr (std::is_same_v<T, ClockTime>) {
                *out << "clockTime(" << payload.hour << ":" << payload.minute;
                // A missing period prints nothing, as for a time such as "17:45" read without am
                // or pm.
                if (payload.period) *out << (*payload.period == ClockTime::Period::am ? " am" : " pm");
                *out << ")";
            } else if constexpr (std::is_same_v<T, ParsedValue::Percent>) *out << "percent(" << payload.value << ")";
            else if constexpr (std::is_same_v<T, ParsedValue::Number>) *out << "number(" << payload.value << ")";
            else *out << "toggle(" << (payload.isOn ? "true" : "false") << ")";
        },
        parsed.value);
}

// Prints the values in parse order, then the remainder in quotes.
void PrintTo(const ParsedQuery& query, std::ostream* out) {
    *out << "[";
    for (std::size_t i = 0; i < query.values.size(); ++i) {
        if (i > 0) *out << ", ";
        PrintTo(query.values[i], out);
    }
    *out << "] remainder \"" << query.remainder << "\"";
}

} // namespace kivo

namespace {

using kivo::ClockTime;
using kivo::ParameterParser;
using kivo::ParsedQuery;
using kivo::ParsedValue;
// Short names keep the clock rows in the table on one line each.
constexpr auto am = ClockTime::Period::am;
constexpr auto pm = ClockTime::Period::pm;

// The period defaults to none, which is what a bare hour such as "until 5" produces.
ParsedValue clock(std::int64_t hour, std::int64_t minute, std::optional<ClockTime::Period> period = std::nullopt) {
    return ParsedValue::clockTime({hour, minute, period});
}

struct Row {
    std::string name;
    std::string query;
    std::vector<ParsedValue> values;
    std::string remainder;
};

// A row prints as its name and query only, so a failure shows which input was parsed.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name << ": \"" << row.query << "\""; }

class ParameterParserRow : public testing::TestWithParam<Row> {};

TEST_P(ParameterParserRow, ReadsValuesAndKeepsTheRestAsTyped) {
    const Row& row = GetParam();
    // Values and remainder are compared together, so an extra value and a word missing from the
    // remainder both fail the row.
    EXPECT_EQ(ParameterParser::parse(row.query), (ParsedQuery{row.values, row.remainder}));
}

// The rows pin the numeric limits. 596523 hours is 2147482800 seconds, under the int32 limit of
// 2147483647, so it becomes a span. 596524 hours is 2147486400 seconds, which is past that limit,
// so the count stays a number and "hours" stays in the remainder. 999999 days overflows in the
// same way. Six digits still make a number, but seven do not. A fraction of a second rounds half
// away from zero, so 2.5 s is 3. Lead words decide the type: "in" and "after" make a delay, while
// "for" or no lead makes a duration.
const std::vector<Row> rows{
    // Blank input.
    {"EmptyQuery", "", {}, ""},
    {"OnlySpaces", "   ", {}, ""},
    {"OnlyMixedBlanks", " \t\n\u00A0\u3000 ", {}, ""},
    {"UnicodeBlanksSplitWords", "keep\u00A0awake\u2003for 2\u3000hours", {ParsedValue::duration(7200)}, "keep awake"},
    {"RunsOfBlanksCollapse", "  dark \t mode   off ", {ParsedValue::toggle(false)}, "dark mode"},
    // Split as web search splits: a mark on a space belongs to the space, leaving no stray word.
    {"MarkOnASpaceSeparates", "volume \u0301 40", {ParsedValue::number(40)}, "volume"},

    // Durations and delays, with and without lead words.
    {"ForTwoHours", "Keep awake for 2 hours", {ParsedValue::duration(7200)}, "Keep awake"},
    {"UpperCaseWords", "KEEP AWAKE FOR 2 HOURS", {ParsedValue::duration(7200)}, "KEEP AWAKE"},
    {"InTenMinutesIsDelay", "in 10 minutes", {ParsedValue::delay(600)}, ""},
    {"ForTenMinutesIsDuration", "for 10 minutes", {ParsedValue::duration(600)}, ""},
    {"ScreenshotInFiveSeconds", "screenshot in 5 seconds", {ParsedValue::delay(5)}, "screenshot"},
    {"AfterIsDelay", "screenshot after 3 secs", {ParsedValue::delay(3)}, "screenshot"},
    {"ScreenshotFiveSecondsNoLead", "screenshot 5 seconds", {ParsedValue::duration(5)}, "screenshot"},
    {"ScreenshotInBareFive", "screenshot in 5", {ParsedValue::number(5)}, "screenshot"},
    {"HourThirtyMinutes", "1 hour 30 minutes", {ParsedValue::duration(5400)}, ""},
    {"HourAndThirtyMinutes", "1 hour and 30 minutes", {ParsedValue::duration(5400)}, ""},
    {"AnHourAndAHalf", "an hour and a half", {ParsedValue::duration(5400)}, ""},
    {"OneAndAHalfHours", "1 and a half hours", {ParsedValue::duration(5400)}, ""},
    {"TwoHoursAndAHalf", "2 hours and a half", {ParsedValue::duration(9000)}, ""},
    {"HalfAnHour", "half an hour", {ParsedValue::duration(1800)}, ""},
    {"FractionalHours", "1.5 hours", {ParsedValue::duration(5400)}, ""},
    {"FractionRoundsHalfAway", "2.5 s", {ParsedValue::duration(3)}, ""},
    {"CompactSeconds", "90s", {ParsedValue::duration(90)}, ""},
    {"CompactHoursMinutes", "1h30m", {ParsedValue::duration(5400)}, ""},
    {"CompactFractionalHours", "for 1.5h", {ParsedValue::duration(5400)}, ""},
    {"CompactTrailingNumberIsNoSpan", "1h30", {}, "1h30"},
    {"CompactRisingUnitsIsNoSpan", "30m1h", {}, "30m1h"},
    {"RisingUnitsStopTheSpan", "5 minutes 1 hour", {ParsedValue::duration(300), ParsedValue::duration(3600)}, ""},
    {"TrailingNumberLeftForNextRound", "2 hours 30", {ParsedValue::duration(7200), ParsedValue::number(30)}, ""},
    {"DanglingAndStaysInRemainder", "1 hour and", {ParsedValue::duration(3600)}, "and"},
    {"HyphenatedTens", "twenty-five minutes", {ParsedValue::duration(1500)}, ""},
    {"SpacedTens", "twenty five minutes", {ParsedValue::duration(1500)}, ""},
    {"WordNumberRefusesOneLetterUnit", "five m", {}, "five m"},
    {"DigitNumberTakesOneLetterUnit", "5 m", {ParsedValue::duration(300)}, ""},
    {"DigitNumberTakesTwoLetterUnits", "5 mi 4 se", {ParsedValue::duration(304)}, ""},
    {"DaIsNeverAUnit", "5 da", {ParsedValue::number(5)}, "da"},
    {"TwoDays", "2 days", {ParsedValue::duration(172800)}, ""},
    {"ForHoursAndMinutes", "for 1:30", {ParsedValue::duration(5400)}, ""},
    {"UntilReadsBareHourBeforeAnyUnit", "until 10 minutes", {clock(10, 0)}, "minutes"},
    {"AtRefusesDurationWhichIsReadWithoutLead", "at 5 minutes", {ParsedValue::duration(300)}, "at"},

    // Times of day.
    {"UntilHalfPastFivePm", "keep awake until 5:30 pm", {clock(5, 30, pm)}, "keep awake"},
    {"UntilDottedPeriod", "until 5 p.m.", {clock(5, 0, pm)}, ""},
    {"PeriodInsideWord", "until 11:15am!", {clock(11, 15, am)}, ""},
    {"OneLetterPeriodWordIsRefused", "until 5 p", {clock(5, 0)}, "p"},
    {"UntilBareHour", "keep awake until 5", {clock(5, 0)}, "keep awake"},
    {"AtBareHourIsNumber", "keep awake at 5", {ParsedValue::number(5)}, "keep awake"},
    {"ColonTimeWithoutLead", "keep awake 17:45", {clock(17, 45)}, "keep awake"},
    {"ColonTimeAlone", "1:30", {clock(1, 30)}, ""},
    {"UntilNoon", "until noon", {clock(12, 0, pm)}, ""},
    {"AtMidnight", "at midnight", {clock(12, 0, am)}, ""},
    {"NoonWithoutLead", "noon", {}, "noon"},
    {"UntilTwentyFiveKeepsBoth", "until 25", {}, "until 25"},
    {"ByBigNumberKeepsBoth", "lock by 123456", {}, "lock by 123456"},
    {"ThirteenPm", "13pm", {}, "13pm"},
    {"ZeroAm", "0am", {}, "0am"},
    {"OneDigitMinute", "5:7", {}, "5:7"},
    {"MinuteSixty", "5:60", {}, "5:60"},
    {"ForFivePmIsTimeWithoutLead", "for 5pm", {clock(5, 0, pm)}, "for"},

    // Percentages.
    {"VolumeFortyPercentSign", "volume 40%", {ParsedValue::percent(40)}, "volume"},
    {"VolumeFortySpacedSign", "volume 40 %", {ParsedValue::percent(40)}, "volume"},
    {"VolumeFortyWordPercent", "volume forty percent", {ParsedValue::percent(40)}, "volume"},
    {"VolumeFortyPct", "volume 40 pct", {ParsedValue::percent(40)}, "volume"},
    {"VolumeShortPercentWord", "volume 40 per", {ParsedValue::percent(40)}, "volume"},
    {"VolumeToForty", "volume to 40%", {ParsedValue::percent(40)}, "volume"},
    {"VolumeAtFortyIsNumber", "volume at 40", {ParsedValue::number(40)}, "volume"},
    {"VolumeFractionalPercent", "volume 40.5%", {}, "volume 40.5%"},
    {"NothingMultiplies", "one hundred percent", {ParsedValue::percent(100)}, "one"},

    // Toggles and the remainder.
    {"DarkModeOff", "dark mode off", {ParsedValue::toggle(false)}, "dark mode"},
    {"EnableIsOn", "Bluetooth enable", {ParsedValue::toggle(true)}, "Bluetooth"},
    {"RefusedLeadLeavesToggleForNextRound", "turn to on", {ParsedValue::toggle(true)}, "turn to"},
    {"RemainderAsTyped", "Keep Awake!", {}, "Keep Awake!"},
    {"LonePunctuationStays", "?", {}, "?"},

    // Numbers too large to be values stay words; nothing wraps.
    {"SevenDigitsIsNoNumber", "volume 1234567", {}, "volume 1234567"},
    {"HugeNumber", "99999999999999999999999", {}, "99999999999999999999999"},
    {"HugePercent", "99999999999999999999%", {}, "99999999999999999999%"},
    {"HugeCompactSpan", "99999999999999999999h", {}, "99999999999999999999h"},
    {"LargestSpanThatFits", "596523 hours", {ParsedValue::duration(2147482800)}, ""},
    {"SpanPastInt32IsNoSpan", "596524 hours", {ParsedValue::number(596524)}, "hours"},
    {"SixDigitDays", "999999 days", {ParsedValue::number(999999)}, "days"},
};

// Row names become test names, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ParameterParserRow, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST(ParsedQuery, CasesWithEqualPayloadsStayApart) {
    // delay(5) and duration(5) carry the same seconds, so only the kind of value keeps these
    // queries apart.
    ParsedQuery inFive{{ParsedValue::delay(5)}, "screenshot"};
    ParsedQuery forFive{{ParsedValue::duration(5)}, "screenshot"};
    EXPECT_NE(inFive, forFive);
    // The hash must include the kind of value as well, or these two queries would collide.
    EXPECT_NE(std::hash<ParsedQuery>{}(inFive), std::hash<ParsedQuery>{}(forFive));
    // "screenshot in 5s" parses to delay(5) with the remainder "screenshot", so it must hash the
    // same as inFive.
    EXPECT_EQ(std::hash<ParsedQuery>{}(inFive), std::hash<ParsedQuery>{}(ParameterParser::parse("screenshot in 5s")));
}

} // namespace
