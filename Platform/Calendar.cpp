#include "Platform/Calendar.h"

#include <cmath>
#include <map>
#include <optional>
#include <mutex>
#include <utility>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace kivo {

struct Calendar::Zone {
    std::string id;
    // Copied for each use: making a calendar reads week data (tens of microseconds), a copy does not.
    std::unique_ptr<const icu::GregorianCalendar> prototype;
};

namespace {

using Date = Calendar::Date;

UDate toUDate(Date date) {
    return static_cast<UDate>(
        std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Date fromUDate(UDate milliseconds) {
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::milliseconds(static_cast<std::int64_t>(std::floor(milliseconds)))));
}

std::unique_ptr<icu::GregorianCalendar> newCalendar(const icu::TimeZone& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone, icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    // A skipped time becomes the end of the jump; a repeated one is read first as its first pass.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

std::shared_ptr<const Calendar::Zone> makeZone(std::string id, const icu::TimeZone& timeZone) {
    // The calendar keeps a copy of the zone.
    return std::make_shared<const Calendar::Zone>(Calendar::Zone{std::move(id), newCalendar(timeZone)});
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const Calendar::Zone& zone) {
    if (!zone.prototype) return nullptr;
    return std::unique_ptr<icu::GregorianCalendar>(zone.prototype->clone());
}

// One calendar field of each of two dates, read in the zone; none when the calendar fails.
std::optional<std::pair<int32_t, int32_t>> fieldsOf(const Calendar::Zone& zone, UCalendarDateFields field, Date a,
                                                    Date b) {
    auto calendar = makeCalendar(zone);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(a), status);
    const int32_t first = calendar->get(field, status);
    calendar->setTime(toUDate(b), status);
    const int32_t second = calendar->get(field, status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::pair{first, second};
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::optional<Calendar> Calendar::withTimeZone(std::string_view timeZoneID) {
    auto id = icu::UnicodeString::fromUTF8(icu::StringPiece(timeZoneID.data(), static_cast<int32_t>(timeZoneID.size())));
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(id));
    // ICU answers an unknown id with the "Etc/Unknown" zone rather than failing.
    if (!timeZone || *timeZone == icu::TimeZone::getUnknown()) return std::nullopt;
    return Calendar(makeZone(std::string(timeZoneID), *timeZone));
}

Calendar Calendar::current() {
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::detectHostTimeZone());
    if (!timeZone) timeZone.reset(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString id;
    timeZone->getID(id);
    std::string name = toUtf8(id);
    // Asked for at every rebuild of a list; the zones seen keep their calendars.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Zone>> zones;
    std::lock_guard lock(mutex);
    auto& zone = zones[name];
    if (!zone) zone = makeZone(name, *timeZone);
    return Calendar(zone);
}

const std::string& Calendar::timeZoneID() const { return zone_->id; }

std::optional<Date> Calendar::nextDate(Date after, int hour, int minute, int second) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    auto calendar = makeCalendar(*zone_);
    if (!calendar) return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(after), status);
    const int32_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int32_t month = calendar->get(UCAL_MONTH, status);
    const int32_t day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;

    // A few days ahead covers zones that once skipped a whole calendar day.
    for (int32_t offset = 0; offset < 4; ++offset) {
        for (auto repeated : {UCAL_WALLTIME_FIRST, UCAL_WALLTIME_LAST}) {
            calendar->clear();
            calendar->setRepeatedWallTimeOption(repeated);
            calendar->set(UCAL_EXTENDED_YEAR, year);
            calendar->set(UCAL_MONTH, month);
            calendar->set(UCAL_DATE, day + offset);
            calendar->set(UCAL_HOUR_OF_DAY, hour);
            calendar->set(UCAL_MINUTE, minute);
            calendar->set(UCAL_SECOND, second);
            const UDate candidate = calendar->getTime(status);
            if (U_FAILURE(status)) return std::nullopt;
            const Date date = fromUDate(candidate);
            if (date > after) return date;
        }
    }
    return std::nullopt;
}

bool Calendar::isDateInSameDay(Date a, Date b) const {
    const auto days = fieldsOf(*zone_, UCAL_JULIAN_DAY, a, b);
    return days && days->first == days->second;
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = makeCalendar(*zone_);
    if (!calendar) return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start) : date;
}

std::optional<int> Calendar::daysBetween(Date from, Date to) const {
    const auto days = fieldsOf(*zone_, UCAL_JULIAN_DAY, from, to);
    if (!days) return std::nullopt;
    return days->second - days->first;
}

bool Calendar::isDateInSameYear(Date a, Date b) const {
    const auto years = fieldsOf(*zone_, UCAL_EXTENDED_YEAR, a, b);
    return years && years->first == years->second;
}

namespace {

// The locale's pattern for a skeleton. Making the generator reads the locale's data (about a
// millisecond); the format made from the pattern is kept, so this runs once per locale and skeleton.
std::optional<icu::UnicodeString> bestPattern(const icu::Locale& locale, std::string_view skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))), status);
    if (U_FAILURE(status)) return std::nullopt;
    return pattern;
}

} // namespace

namespace {

// Formats `date` with a format made once per locale and kind: making one reads the locale's
// symbols (about a millisecond). The lock keeps each format to one thread at a time.
template <typename Make>
std::string formatted(const Calendar::Zone& zone, Date date, const icu::Locale& locale, std::string kind, Make make) {
    auto calendar = makeCalendar(zone);
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(date), status);
    if (U_FAILURE(status)) return {};
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::DateFormat>> formats;
    std::lock_guard lock(mutex);
    auto& format = formats[{locale.getName(), std::move(kind)}];
    if (!format) {
        format = make();
        if (!format) return {};
        // Gregorian like the calendars it is given, so it takes their fields and zone as they are.
        format->adoptCalendar(calendar->clone());
    }
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->format(*calendar, out, position);
    return toUtf8(out);
}

} // namespace

std::string Calendar::text(Date date, std::string_view skeleton, const Locale& locale) const {
    const icu::Locale icuLocale(locale.identifier().c_str());
    return formatted(*zone_, date, icuLocale, "skeleton " + std::string(skeleton), [&]() -> std::unique_ptr<icu::DateFormat> {
        const std::optional<icu::UnicodeString> pattern = bestPattern(icuLocale, skeleton);
        if (!pattern) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(*pattern, icuLocale, status);
        if (U_FAILURE(status)) return nullptr;
        return format;
    });
}

std::string Calendar::shortTimeText(Date date, const Locale& locale) const {
    const icu::Locale icuLocale(locale.identifier().c_str());
    return formatted(*zone_, date, icuLocale, "short time", [&] {
        return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale));
    });
}

std::string Calendar::dateTimeText(Date date, const Locale& locale) const {
    const icu::Locale icuLocale(locale.identifier().c_str());
    return formatted(*zone_, date, icuLocale, "medium date short time", [&] {
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale));
    });
}

} // namespace kivo
