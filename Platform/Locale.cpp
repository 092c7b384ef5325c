/*
 * Locale-dependent formatting through ICU: the clock convention of a locale identifier, and a
 * duration spelled out in hours, minutes and seconds.
 */
#include "Platform/Locale.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/unistr.h>
#include <vector>

namespace kivo {

Locale Locale::current() { return Locale(icu::Locale::getDefault().getName()); }

bool Locale::usesTwelveHourClock() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(identifier_.c_str()), status));
    // Any ICU failure counts as a 24-hour clock; h11 and h12 are the cycles that count hours 0-11
    // and 1-12.
    if (U_FAILURE(status) || !generator) return false;
    const UDateFormatHourCycle cycle = generator->getDefaultHourCycle(status);
    return U_SUCCESS(status) && (cycle == UDAT_HOUR_CYCLE_11 || cycle == UDAT_HOUR_CYCLE_12);
}

std::string Locale::durationText(std::int64_t seconds) const {
    const bool negative = seconds < 0;
    // The magnitude in unsigned arithmetic, so that the most negative count does not overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const std::uint64_t parts[] = {magnitude / 3600, magnitude % 3600 / 60, magnitude % 60};
    icu::MeasureUnit* (*const units[])(UErrorCode&) = {
        icu::MeasureUnit::createHour, icu::MeasureUnit::createMinute, icu::MeasureUnit::createSecond};

    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    // Zero parts are skipped, except seconds when all parts are zero, and only the first part
    // shown carries the sign. Example: -3661 gives -1 hour, 1 minute and 1 second as the locale
    // words them; 0 gives 0 seconds; 7200 gives only 2 hours.
    for (std::size_t i = 0; i < 3; ++i) {
        const bool lastAndAllZero = i == 2 && measures.empty();
        if (parts[i] == 0 && !lastAndAllZero) continue;
        auto amount = static_cast<double>(parts[i]);
        if (negative && measures.empty()) amount = -amount;
        measures.emplace_back(icu::Formattable(amount), units[i](status), status);
    }
    icu::MeasureFormat format(icu::Locale(identifier_.c_str()), UMEASFMT_WIDTH_WIDE, status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
    // Because status is shared, a failure anywhere above, including creating a unit, yields an
    // empty string.
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace kivo
