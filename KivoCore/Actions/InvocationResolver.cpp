/*
 * Turns a command's definition and the values parsed from the query into rows, each holding an
 * invocation or none, a text and a key. Capabilities go to CapabilityResolver. For the other
 * actions, readings interprets each non-toggle value, and a row whose key has already appeared is
 * dropped. Out-of-range values give refusal rows. When no value is usable, the result is a prompt,
 * an immediate screenshot, or presets. clock formats end times and adds " tomorrow" for a time on
 * a later day.
 */
#include "KivoCore/Actions/InvocationResolver.h"

#include "KivoCore/Actions/ActionBounds.h"
#include "KivoCore/Capabilities/CapabilityResolver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

namespace kivo {

namespace {

using Date = std::chrono::system_clock::time_point;

// prompt is shown when nothing typed fits; refusal is shown when a value falls outside
// ActionBounds.
struct Texts {
    const char* prompt;
    const char* refusal;
};
constexpr Texts keepAwakeTexts{"Type how long, such as 35 minutes or until 4:30", "Keep awake from 1 minute to 24 hours"};
constexpr Texts volumeTexts{"Type a percentage, such as 20%", "The volume goes from 0% to 100%"};
constexpr Texts screenshotTexts{"Type a delay in seconds, such as in 5 seconds, or no value",
                                "The delay goes from 1 to 60 seconds"};

constexpr std::int64_t keepAwakePresets[] = {1800, 3600, 7200};
constexpr std::int64_t volumePresets[] = {25, 50, 75, 100};

// Any definition other than keep-awake and volume gets the screenshot texts; resolve returns for
// capabilities before prompt is reached.
Texts texts(const ActionDefinition& definition) {
    if (definition.getIf<ActionDefinition::KeepAwake>()) return keepAwakeTexts;
    if (definition.getIf<ActionDefinition::SetVolume>()) return volumeTexts;
    return screenshotTexts;
}

// These rows carry no invocation, and their fixed keys "request" and "refused" make the seen set
// keep only one refusal.
ResolvedAction prompt(const ActionDefinition& definition) { return {std::nullopt, texts(definition).prompt, "request"}; }
ResolvedAction refusal(const Texts& texts) { return {std::nullopt, texts.refusal, "refused"}; }

// Spans always read in English, whatever the user's locale, like the rest of the row texts.
const Locale& english() {
    static const Locale locale("en_US");
    return locale;
}

std::string span(std::int64_t seconds) {
    // Spans of a minute or more round to the nearest whole minute: 95 s gives (95 + 30) / 60 × 60
    // = 120, and 89 s gives 60. Spans under a minute stay in seconds.
    if (seconds >= 60) seconds = (seconds + 30) / 60 * 60;
    return english().durationText(seconds);
}

std::string replaced(const ResolverContext& context) {
    // Only a keep-awake whose end is still after now is mentioned; an absent or past end adds
    // nothing.
    if (!context.awakeUntil || *context.awakeUntil <= context.now) return {};
    return " · replaces until " + InvocationResolver::clock(*context.awakeUntil, context);
}

ResolvedAction keepAwakeFor(AwakeScope scope, std::int64_t seconds, const ResolverContext& context) {
    const Date end = context.now + std::chrono::seconds(seconds);
    // The key "for.<seconds>" makes two readings of the same length collapse into one row.
    return {ActionInvocation::keepAwake(scope, ActionInvocation::End::after(seconds)),
            "For " + span(seconds) + " · until " + InvocationResolver::clock(end, context) + replaced(context),
            "for." + std::to_string(seconds)};
}

// The 24-hour readings of a time of day: a bare 1...12 is both morning and evening where
// clocks count 12 hours.
std::vector<int> hours(const ClockTime& time, const Locale& locale) {
    // hour % 12 turns 12 into 0, so 12 am is hour 0 and 12 pm is 0 + 12 = 12.
    const int hour = static_cast<int>(time.hour % 12);
    if (time.period == ClockTime::Period::pm) return {hour + 12};
    if (time.period == ClockTime::Period::am) return {hour};
    // With no am or pm, a twelve-hour locale reads "4:30" as both 4 and 16. A twenty-four-hour
    // locale, or an hour outside 1…12, keeps the hour as typed.
    if (time.hour >= 1 && time.hour <= 12 && locale.usesTwelveHourClock()) return {hour, hour + 12};
    return {static_cast<int>(time.hour)};
}

// No range check: the end is at most a day away, and the process call checks its bounds.
std::vector<ResolvedAction> keepAwakeUntil(AwakeScope scope, const ClockTime& time, const ResolverContext& context) {
    std::vector<Date> dates;
    for (int hour : hours(time, context.locale)) {
        // An hour for which the calendar gives no date is dropped. Sorting then puts the earlier
        // of the two readings first.
        if (auto date = context.calendar.nextDate(context.now, hour, static_cast<int>(time.minute), 0))
            dates.push_back(*date);
    }
    std::sort(dates.begin(), dates.end());

    std::vector<ResolvedAction> rows;
    for (const Date& date : dates) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date - context.now).count();
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
        // The key holds the end's seconds since the epoch, so the same end reached twice gives one
        // row.
        rows.push_back({ActionInvocation::keepAwake(scope, ActionInvocation::End::at(date)),
                        "Until " + InvocationResolver::clock(date, context) + " · " + span(seconds) + replaced(context),
                        "until." + std::to_string(sinceEpoch)});
    }
    return rows;
}

std::vector<ResolvedAction> keepAwake(AwakeScope scope, const ParsedValue& value, const ResolverContext& context) {
    const auto& range = ActionBounds::keepAwakeSeconds;
    if (const auto* duration = value.getIf<ParsedValue::Duration>()) {
        // The bounds are 60 to 86400 seconds: 35 minutes (2100 s) passes, and 25 hours is refused.
        if (!range.contains(duration->seconds)) return {refusal(keepAwakeTexts)};
        return {keepAwakeFor(scope, duration->seconds, context)};
    }
    if (const auto* number = value.getIf<ParsedValue::Number>()) {
        // A bare number is read as minutes and as hours, whichever fits.
        std::vector<ResolvedAction> rows;
        // "90" reads as 5400 s and as 324000 s; only the first is in range, so one row results.
        // "2" gives 120 s and 7200 s, so two rows result. A product that overflows skips that
        // reading.
        for (std::int64_t multiplier : {60, 3600}) {
            std::int64_t seconds = 0;
            if (__builtin_mul_overflow(number->value, multiplier, &seconds) || !range.contains(seconds)) continue;
            rows.push_back(keepAwakeFor(scope, seconds, context));
        }
        // A refusal is given only when neither reading fits.
        if (rows.empty()) return {refusal(keepAwakeTexts)};
        return rows;
    }
    if (const auto* time = value.getIf<ClockTime>()) return keepAwakeUntil(scope, *time, context);
    return {};
}

std::vector<ResolvedAction> setVolume(VolumeChannel channel, const ParsedValue& value) {
    std::optional<std::int64_t> percent;
    if (const auto* typed = value.getIf<ParsedValue::Percent>()) percent = typed->value;
    // A bare number counts as a percent, so 0 is allowed and 101 is refused.
    if (const auto* number = value.getIf<ParsedValue::Number>()) percent = number->value;
    if (!percent) return {};
    if (!ActionBounds::volumePercent.contains(*percent)) return {refusal(volumeTexts)};
    return {{ActionInvocation::setVolume(channel, *percent), std::to_string(*percent) + "%",
             "percent." + std::to_string(*percent)}};
}

std::vector<ResolvedAction> screenshot(const ActionDefinition::Screenshot& shot, const ParsedValue& value) {
    std::optional<std::int64_t> delay;
    // A duration, an explicit delay and a bare number all mean seconds of delay. A typed 0 is
    // refused because the range starts at 1.
    if (const auto* duration = value.getIf<ParsedValue::Duration>()) delay = duration->seconds;
    if (const auto* typed = value.getIf<ParsedValue::Delay>()) delay = typed->seconds;
    if (const auto* number = value.getIf<ParsedValue::Number>()) delay = number->value;
    if (!delay) return {};
    if (!ActionBounds::screenshotDelaySeconds.contains(*delay)) return {refusal(screenshotTexts)};
    return {{ActionInvocation::screenshot(shot.mode, shot.destination, *delay), "In " + span(*delay),
             "delay." + std::to_string(*delay)}};
}

std::vector<ResolvedAction> readings(const ActionDefinition& definition, const ParsedValue& value,
                                     const ResolverContext& context) {
    if (const auto* awake = definition.getIf<ActionDefinition::KeepAwake>()) return keepAwake(awake->scope, value, context);
    if (const auto* volume = definition.getIf<ActionDefinition::SetVolume>()) return setVolume(volume->channel, value);
    if (const auto* shot = definition.getIf<ActionDefinition::Screenshot>()) return screenshot(*shot, value);
    return {};
}

void append(std::vector<ResolvedAction>& rows, std::vector<ResolvedAction> more) {
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

std::vector<ResolvedAction> InvocationResolver::resolve(const ActionDefinition& definition, const ParsedQuery& query,
                                                        bool offersPresets, const ResolverContext& context) {
    if (const auto* capability = definition.getIf<ActionDefinition::Capability>())
        return CapabilityResolver::rows(capability->capability, query, offersPresets);

    std::vector<ParsedValue> typed;
    // Toggle values are set aside, so a query of toggles alone takes the no-value branches below.
    std::copy_if(query.values.begin(), query.values.end(), std::back_inserter(typed),
                 [](const ParsedValue& value) { return !value.getIf<ParsedValue::Toggle>(); });

    // Several readings may land on one key (two refusals, one end twice): the first one stays.
    std::vector<ResolvedAction> rows;
    std::set<std::string> seen;
    for (const auto& value : typed) {
        for (auto& row : readings(definition, value, context)) {
            if (seen.insert(row.key).second) rows.push_back(std::move(row));
        }
    }
    // Refusal rows count here, so an out-of-range value returns its refusal rather than a prompt.
    if (!rows.empty()) return rows;
    // Something was typed but no reading produced a row, so the user is asked again.
    if (!typed.empty()) return {prompt(definition)};

    if (const auto* shot = definition.getIf<ActionDefinition::Screenshot>())
        return {{ActionInvocation::screenshot(shot->mode, shot->destination, 0), "", "now"}};
    if (!offersPresets) return {prompt(definition)};

    std::vector<ResolvedAction> presets;
    if (definition.getIf<ActionDefinition::KeepAwake>()) {
        // Presets pass through the same readings as typed values, so they get the same texts and
        // keys. The else covers volume, since screenshot and capability have already returned.
        for (auto seconds : keepAwakePresets) append(presets, readings(definition, ParsedValue::duration(seconds), context));
    } else {
        for (auto percent : volumePresets) append(presets, readings(definition, ParsedValue::percent(percent), context));
    }
    return presets;
}

std::string InvocationResolver::clock(Date date, const ResolverContext& context) {
    std::string text = context.calendar.shortTimeText(date, context.locale);
    // An end on a different calendar day from now is marked " tomorrow".
    if (!context.calendar.isDateInSameDay(date, context.now)) text += " tomorrow";
    return text;
}

} // namespace kivo
