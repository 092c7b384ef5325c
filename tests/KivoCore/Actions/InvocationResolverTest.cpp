/*
 * Checks how InvocationResolver turns a query into the rows a user can pick for the keep-awake,
 * volume, screenshot and capability actions. Each query goes through ParameterParser::parse first,
 * then through InvocationResolver::resolve with a preset flag and a ResolverContext. That context
 * fixes the clock, a New York calendar, a locale and the end of any awake period still running.
 * Most cases are rows of a parameterized table, compared as whole vectors of ResolvedAction built
 * by helpers that pair an invocation with its display text and a key. Separate tests cover locale
 * hour readings, daylight-saving gaps and folds, and the hand-off to CapabilityResolver.
 */
#include "KivoCore/Actions/InvocationResolver.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "KivoCore/Capabilities/CapabilityResolver.h"
#include "tests/KivoCore/ResolverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace kivo;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using Date = system_clock::time_point;
using Invocation = ActionInvocation;

// 14:00 in New York on a summer Friday: 18:00 UTC.
const Date twoPM = sys_days{2024y / June / 14} + 18h;

// Builds the context each resolve call here gets: the clock reading, a New York calendar so wall
// times and "tomorrow" follow that zone, a locale that decides 12- or 24-hour readings, and
// awakeUntil, the end of a keep-awake period already set. When that end is still ahead, keep-awake
// texts add a "replaces until" note. The dereference requires the zone name to be known to
// Calendar.
ResolverContext context(Date now, std::string locale = "en_US", std::optional<Date> awakeUntil = std::nullopt) {
    return {now, *Calendar::withTimeZone("America/New_York"), Locale(std::move(locale)), awakeUntil};
}

// Whole seconds since the epoch as decimal text, the form the "until." keys carry; duration_cast
// drops any fraction of a second.
std::string epoch(Date date) { return std::to_string(duration_cast<seconds>(date.time_since_epoch()).count()); }

// The three definitions fix every parameter but the one each query supplies, so the helpers below
// vary only the duration, the end, the percentage or the delay.
const auto keepAwake = ActionDefinition::keepAwake(AwakeScope::macAndDisplay);
const auto volume = ActionDefinition::setVolume(VolumeChannel::alert);
const auto screenshot = ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::file);

// Expected rows are triples of invocation, display text and key; the key is the reading's kind
// plus its exact value, such as "for.5400" for 1 hour 30 minutes, while the text may round.
ResolvedAction awakeFor(std::int64_t seconds, std::string detail) {
    return {Invocation::keepAwake(AwakeScope::macAndDisplay, Invocation::End::after(seconds)), std::move(detail),
            "for." + std::to_string(seconds)};
}
ResolvedAction awakeUntil(Date end, std::string detail) {
    return {Invocation::keepAwake(AwakeScope::macAndDisplay, Invocation::End::at(end)), std::move(detail),
            "until." + epoch(end)};
}
ResolvedAction percent(std::int64_t value) {
    return {Invocation::setVolume(VolumeChannel::alert, value), std::to_string(value) + "%",
            "percent." + std::to_string(value)};
}
ResolvedAction delay(std::int64_t seconds, std::string detail) {
    return {Invocation::screenshot(ScreenshotMode::window, ScreenshotDestination::file, seconds), std::move(detail),
            "delay." + std::to_string(seconds)};
}
// Rows with no invocation cannot be run: "request" asks for a value and "refused" states the
// allowed range, each keyed by its kind alone, so every refusal of one action carries the same
// key.
ResolvedAction request(std::string detail) { return {std::nullopt, std::move(detail), "request"}; }
ResolvedAction refused(std::string detail) { return {std::nullopt, std::move(detail), "refused"}; }

const auto keepAwakePrompt = request("Type how long, such as 35 minutes or until 4:30");
const auto keepAwakeRefusal = refused("Keep awake from 1 minute to 24 hours");
const auto volumePrompt = request("Type a percentage, such as 20%");
const auto volumeRefusal = refused("The volume goes from 0% to 100%");
// A screenshot with no delay runs at once, so it has delay 0, an empty text and the key "now"; the
// table expects it both with and without presets.
const auto screenshotNow = ResolvedAction{
    Invocation::screenshot(ScreenshotMode::window, ScreenshotDestination::file, 0), "", "now"};
const auto screenshotPrompt = request("Type a delay in seconds, such as in 5 seconds, or no value");
const auto delayRefusal = refused("The delay goes from 1 to 60 seconds");

// Parses the query, resolves it and returns what shown from the test support makes of the result,
// so each table row is compared with shown's output rather than the raw rows.
std::vector<ResolvedAction> resolve(const ActionDefinition& definition, const std::string& query, bool offersPresets,
                                    const ResolverContext& context) {
    return shown(InvocationResolver::resolve(definition, ParameterParser::parse(query), offersPresets, context));
}

// The name also becomes the gtest test name, so each must be unique and made only of letters,
// digits or underscores.
struct Row {
    std::string name;
    ActionDefinition definition;
    std::string query;
    bool offersPresets;
    std::vector<ResolvedAction> expected;
};

// gtest prints a failing parameter through this overload, so a failure names the case and its
// query instead of dumping the struct's bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name << ": \"" << row.query << "\""; }

class InvocationResolverRow : public testing::TestWithParam<Row> {};

// Every table case runs at twoPM with the en_US locale and no awake period running, so no expected
// text carries a "replaces" note.
TEST_P(InvocationResolverRow, GivesTheReadingsAtTwoPM) {
    const Row& row = GetParam();
    EXPECT_EQ(resolve(row.definition, row.query, row.offersPresets, context(twoPM)), row.expected);
}

const std::vector<Row> rows = {
    {"KeepAwakePresets", keepAwake, "keep awake", true,
     {awakeFor(1800, "For 30 minutes · until 2:30 PM"), awakeFor(3600, "For 1 hour · until 3:00 PM"),
      awakeFor(7200, "For 2 hours · until 4:00 PM")}},
    {"KeepAwakePromptWithoutPresets", keepAwake, "keep awake", false, {keepAwakePrompt}},
    {"KeepAwakeForTwoHours", keepAwake, "keep awake for 2 hours", true, {awakeFor(7200, "For 2 hours · until 4:00 PM")}},
    {"KeepAwakeSpanOfTwoUnits", keepAwake, "keep awake 1 hour 30 minutes", false,
     {awakeFor(5400, "For 1 hour, 30 minutes · until 3:30 PM")}},
    {"KeepAwakeSpanTextRoundsToMinutesKeyKeepsSeconds", keepAwake, "keep awake 90 seconds", false,
     {awakeFor(90, "For 2 minutes · until 2:01 PM")}},
    {"KeepAwakeThirtySecondsRefused", keepAwake, "keep awake for 30 seconds", true, {keepAwakeRefusal}},
    {"KeepAwakeTwentyFiveHoursRefused", keepAwake, "keep awake 25 hours", true, {keepAwakeRefusal}},
    {"KeepAwakeZeroRefused", keepAwake, "keep awake 0", true, {keepAwakeRefusal}},
    {"KeepAwakeNumberAsMinutesAndHours", keepAwake, "keep awake 1", false,
     {awakeFor(60, "For 1 minute · until 2:01 PM"), awakeFor(3600, "For 1 hour · until 3:00 PM")}},
    {"KeepAwakeThirtyOnlyAsMinutes", keepAwake, "keep awake 30", false, {awakeFor(1800, "For 30 minutes · until 2:30 PM")}},
    {"KeepAwakeTwoRefusalsCollapse", keepAwake, "keep awake 0 for 30 seconds", false, {keepAwakeRefusal}},
    {"KeepAwakePercentAsksForAValue", keepAwake, "keep awake 50%", true, {keepAwakePrompt}},
    {"KeepAwakeDelayAsksForAValue", keepAwake, "keep awake in 10 minutes", true, {keepAwakePrompt}},
    {"KeepAwakeToggleIsDroppedWithPresets", keepAwake, "keep awake on", true,
     {awakeFor(1800, "For 30 minutes · until 2:30 PM"), awakeFor(3600, "For 1 hour · until 3:00 PM"),
      awakeFor(7200, "For 2 hours · until 4:00 PM")}},
    {"KeepAwakeToggleIsDroppedWithoutPresets", keepAwake, "keep awake on", false, {keepAwakePrompt}},
    {"KeepAwakeUntilFivePM", keepAwake, "keep awake until 5 pm", false,
     {awakeUntil(twoPM + 3h, "Until 5:00 PM · 3 hours")}},
    {"KeepAwakeUntilMidnight", keepAwake, "keep awake until midnight", false,
     {awakeUntil(twoPM + 10h, "Until 12:00 AM tomorrow · 10 hours")}},
    // 21:00 in New York is already the next day in UTC: days are the calendar's, not UTC's.
    {"KeepAwakeUntilNinePMIsToday", keepAwake, "keep awake until 9 pm", false,
     {awakeUntil(twoPM + 7h, "Until 9:00 PM · 7 hours")}},
    // The clock reads 2:00 right now, so both readings are tomorrow's.
    {"KeepAwakeUntilTheHourItIsNow", keepAwake, "keep awake until 2", false,
     {awakeUntil(twoPM + 12h, "Until 2:00 AM tomorrow · 12 hours"),
      awakeUntil(twoPM + 24h, "Until 2:00 PM tomorrow · 24 hours")}},
    {"VolumeNumber", volume, "volume 40", false, {percent(40)}},
    {"VolumePercent", volume, "volume 40%", false, {percent(40)}},
    {"VolumeZero", volume, "volume 0", false, {percent(0)}},
    {"VolumeAboveHundredRefused", volume, "volume 150", false, {volumeRefusal}},
    {"VolumeTwoValuesInQueryOrder", volume, "volume 30% 20%", false, {percent(30), percent(20)}},
    {"VolumeDuplicateRefusalDropped", volume, "volume 200 300", false, {volumeRefusal}},
    {"VolumePresets", volume, "volume", true, {percent(25), percent(50), percent(75), percent(100)}},
    {"VolumePromptWithoutPresets", volume, "volume", false, {volumePrompt}},
    {"VolumeSpanAsksForAValue", volume, "volume for 5 minutes", true, {volumePrompt}},
    {"ScreenshotNowWithPresets", screenshot, "screenshot", true, {screenshotNow}},
    {"ScreenshotNowWithoutPresets", screenshot, "screenshot", false, {screenshotNow}},
    {"ScreenshotDelay", screenshot, "screenshot in 5 seconds", false, {delay(5, "In 5 seconds")}},
    {"ScreenshotDuration", screenshot, "screenshot 5 seconds", false, {delay(5, "In 5 seconds")}},
    {"ScreenshotNumber", screenshot, "screenshot in 5", false, {delay(5, "In 5 seconds")}},
    {"ScreenshotSixtySeconds", screenshot, "screenshot in 60 seconds", false, {delay(60, "In 1 minute")}},
    {"ScreenshotZeroRefused", screenshot, "screenshot in 0 seconds", false, {delayRefusal}},
    {"ScreenshotTwoMinutesRefused", screenshot, "screenshot in 2 minutes", false, {delayRefusal}},
    {"ScreenshotPercentAsksForADelay", screenshot, "screenshot 50%", false, {screenshotPrompt}},
};

// The fourth argument names each instance after Row::name, so a failing case is reported by that
// name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, InvocationResolverRow, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// In en_US a bare 5 gives 5 PM today, 3 hours off, then 5 AM tomorrow, 15 hours off; with a period
// running until 3 PM both texts add the replacement note.
TEST(InvocationResolver, OffersMorningAndEveningInTwelveHourLocale) {
    const auto rows = resolve(keepAwake, "keep awake until 5", false, context(twoPM, "en_US", twoPM + 1h));
    const std::vector<ResolvedAction> expected = {
        awakeUntil(twoPM + 3h, "Until 5:00 PM · 3 hours · replaces until 3:00 PM"),
        awakeUntil(twoPM + 15h, "Until 5:00 AM tomorrow · 15 hours · replaces until 3:00 PM"),
    };
    EXPECT_EQ(rows, expected);
    // The key pins the exact epoch: 1718398800 is 21:00 UTC on 14 June 2024, which is 5:00 PM in
    // New York under daylight time.
    EXPECT_EQ(rows[0].key, "until.1718398800");
}

// A 24-hour locale takes a bare 5 as 05:00 only, and since that has passed today it lands
// tomorrow, 15 hours ahead; the note shows the running end in the same 24-hour style.
TEST(InvocationResolver, ReadsABareHourAsIsInTwentyFourHourLocale) {
    const auto rows = resolve(keepAwake, "keep awake until 5", false, context(twoPM, "en_GB", twoPM + 1h));
    EXPECT_EQ(rows, (std::vector{awakeUntil(twoPM + 15h, "Until 05:00 tomorrow · 15 hours · replaces until 15:00")}));
}

// 17:30 has no morning and evening pair, so each locale yields one row, 3 hours 30 minutes after
// twoPM.
TEST(InvocationResolver, ReadsAnHourAboveTwelveOnceInEveryLocale) {
    for (const char* locale : {"en_US", "en_GB", "de_DE"}) {
        const auto rows = resolve(keepAwake, "keep awake until 17:30", false, context(twoPM, locale));
        ASSERT_EQ(rows.size(), 1u) << locale;
        EXPECT_EQ(rows[0].key, "until." + epoch(twoPM + 3h + 30min)) << locale;
    }
}

// An awakeUntil one minute in the past adds no note; one ten hours ahead, midnight, is named as
// the period being replaced.
TEST(InvocationResolver, ReplacesOnlyAPeriodThatStillRuns) {
    EXPECT_EQ(resolve(keepAwake, "keep awake for 2 hours", false, context(twoPM, "en_US", twoPM - 1min)),
              (std::vector{awakeFor(7200, "For 2 hours · until 4:00 PM")}));
    EXPECT_EQ(resolve(keepAwake, "keep awake for 2 hours", false, context(twoPM, "en_US", twoPM + 10h)),
              (std::vector{awakeFor(7200, "For 2 hours · until 4:00 PM · replaces until 12:00 AM tomorrow")}));
}

// On 10 March 2024 New York's clocks jump from 2:00 EST to 3:00 EDT (07:00 UTC).
TEST(InvocationResolver, TimeInTheSpringGapBecomesTheEndOfTheGap) {
    // oneAM is 06:00 UTC, 1:00 EST; 2:30 AM does not exist that night, so the end moves to 3:00
    // EDT, 07:00 UTC, one elapsed hour later.
    const Date oneAM = sys_days{2024y / March / 10} + 6h;
    const Date threeAM = sys_days{2024y / March / 10} + 7h;
    EXPECT_EQ(resolve(keepAwake, "keep awake until 2:30 am", false, context(oneAM)),
              (std::vector{awakeUntil(threeAM, "Until 3:00 AM · 1 hour")}));
}

// On 3 November 2024 New York's clocks fall back from 2:00 EDT to 1:00 EST, so 1:30 comes
// twice: at 05:30 and at 06:30 UTC.
TEST(InvocationResolver, TimeInTheAutumnFoldIsItsNextPass) {
    // The three readings below start before both passes, between them and after both; each time
    // the end is the next 1:30 still ahead of the clock.
    const Date day = sys_days{2024y / November / 3};
    const Date firstPass = day + 5h + 30min;
    const Date secondPass = day + 6h + 30min;

    // 04:30 UTC is 00:30 EDT, so the first pass, one hour off, comes next.
    EXPECT_EQ(resolve(keepAwake, "keep awake until 1:30 am", false, context(day + 4h + 30min)),
              (std::vector{awakeUntil(firstPass, "Until 1:30 AM · 1 hour")}));
    // 05:45 UTC is 1:45 EDT: the first pass is gone, so the EST pass 45 minutes later is taken.
    EXPECT_EQ(resolve(keepAwake, "keep awake until 1:30 am", false, context(day + 5h + 45min)),
              (std::vector{awakeUntil(secondPass, "Until 1:30 AM · 45 minutes")}));
    // 06:45 UTC is 1:45 EST, past both passes, so the end is 1:30 EST on 4 November, 24 hours
    // after the second pass and 23 hours 45 minutes off.
    EXPECT_EQ(resolve(keepAwake, "keep awake until 1:30 am", false, context(day + 6h + 45min)),
              (std::vector{awakeUntil(secondPass + 24h, "Until 1:30 AM tomorrow · 23 hours, 45 minutes")}));
}

// From 00:30 EDT, two hours of elapsed time end at 06:30 UTC, 1:30 EST after the fall back, so the
// text reads 1:30 AM, not the 2:30 a wall-clock sum would give.
TEST(InvocationResolver, SpanEndsAreCountedInElapsedTimeAcrossTheFold) {
    const Date halfPastMidnight = sys_days{2024y / November / 3} + 4h + 30min;
    EXPECT_EQ(resolve(keepAwake, "keep awake for 2 hours", false, context(halfPastMidnight)),
              (std::vector{awakeFor(7200, "For 2 hours · until 1:30 AM")}));
}

// Calls the resolver directly so the raw rows' invocation can be checked; twenty seconds past 2 PM
// the end is still exactly 5:00 PM.
TEST(InvocationResolver, EndAtAClockTimeCountsTheWholeSecondsLeft) {
    const auto rows = InvocationResolver::resolve(ActionDefinition::keepAwake(AwakeScope::mac),
                                                  ParameterParser::parse("until 5 pm"), false, context(twoPM + 20s));
    // Asserting the size first stops the test before rows[0] is read on an empty result.
    ASSERT_EQ(rows.size(), 1u);
    // 2:59:40 left: truncated to whole seconds, then rounded to the minute for the text.
    EXPECT_EQ(shown(rows)[0].detail, "Until 5:00 PM · 3 hours");
    EXPECT_EQ(rows[0].invocation, Invocation::keepAwake(AwakeScope::mac, Invocation::End::at(twoPM + 3h)));
}

// For a capability definition the resolver is expected to give exactly what
// CapabilityResolver::rows gives for the same parsed query and preset flag, whether the query has
// no value, a toggle or a number.
TEST(InvocationResolver, HandsCapabilitiesToTheCapabilityResolver) {
    const Capability darkMode({"System", "com.apple.systemevents", Url::fileURL("/System Events.app", true)},
                              "dark mode", "appearance preferences", "",
                              Capability::Operation::property({"aprp", "thme"}), Capability::Value::boolean());
    for (const char* query : {"dark mode", "dark mode off", "dark mode 5"}) {
        const auto parsed = ParameterParser::parse(query);
        EXPECT_EQ(InvocationResolver::resolve(ActionDefinition::capability(darkMode), parsed, true, context(twoPM)),
                  CapabilityResolver::rows(darkMode, parsed, true))
            << query;
    }
}

} // namespace
