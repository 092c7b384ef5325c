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
    std::unique_ptr<const icu::TimeZone> timeZone;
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

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const icu::TimeZone& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone, icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    // A skipped time becomes the end of the jump; a repeated one is read first as its first pass.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// One calendar field of each of two dates, read in the zone; none when the calendar fails.
std::optional<std::pair<int32_t, int32_t>> fieldsOf(const icu::TimeZone& timeZone, UCalendarDateFields field, Date a,
                                                    Date b) {
    auto calendar = makeCalendar(timeZone);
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
    return Calendar(std::make_shared<const Zone>(Zone{std::string(timeZoneID), std::move(timeZone)}));
}

Calendar Calendar::current() {
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::detectHostTimeZone());
    if (!timeZone) timeZone.reset(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString id;
    timeZone->getID(id);
    return Calendar(std::make_shared<const Zone>(Zone{toUtf8(id), std::move(timeZone)}));
}

const std::string& Calendar::timeZoneID() const { return zone_->id; }

std::optional<Date> Calendar::nextDate(Date after, int hour, int minute, int second) const {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    auto calendar = makeCalendar(*zone_->timeZone);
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
    const auto days = fieldsOf(*zone_->timeZone, UCAL_JULIAN_DAY, a, b);
    return days && days->first == days->second;
}

Date Calendar::startOfDay(Date date) const {
    auto calendar = makeCalendar(*zone_->timeZone);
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
    const auto days = fieldsOf(*zone_->timeZone, UCAL_JULIAN_DAY, from, to);
    if (!days) return std::nullopt;
    return days->second - days->first;
}

bool Calendar::isDateInSameYear(Date a, Date b) const {
    const auto years = fieldsOf(*zone_->timeZone, UCAL_EXTENDED_YEAR, a, b);
    return years && years->first == years->second;
}

namespace {

// The locale's pattern for a skeleton. Making the generator reads the locale's data (about a
// millisecond), so each pattern is asked for once per process.
std::optional<icu::UnicodeString> bestPattern(const icu::Locale& locale, std::string_view skeleton) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, icu::UnicodeString> patterns;
    std::pair<std::string, std::string> key{locale.getName(), std::string(skeleton)};
    std::lock_guard lock(mutex);
    if (const auto found = patterns.find(key); found != patterns.end()) return found->second;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))), status);
    if (U_FAILURE(status)) return std::nullopt;
    return patterns.emplace(std::move(key), pattern).first->second;
}

} // namespace

std::string Calendar::text(Date date, std::string_view skeleton, const Locale& locale) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.identifier().c_str());
    const std::optional<icu::UnicodeString> pattern = bestPattern(icuLocale, skeleton);
    if (!pattern) return {};
    icu::SimpleDateFormat format(*pattern, icuLocale, status);
    auto calendar = makeCalendar(*zone_->timeZone);
    if (U_FAILURE(status) || !calendar) return {};
    format.adoptCalendar(calendar.release());
    icu::UnicodeString out;
    format.format(toUDate(date), out);
    return toUtf8(out);
}

std::string Calendar::shortTimeText(Date date, const Locale& locale) const {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(locale.identifier().c_str())));
    auto calendar = makeCalendar(*zone_->timeZone);
    if (!format || !calendar) return {};
    format->adoptCalendar(calendar.release());
    icu::UnicodeString text;
    format->format(toUDate(date), text);
    return toUtf8(text);
}

std::string Calendar::dateTimeText(Date date, const Locale& locale) const {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(locale.identifier().c_str())));
    auto calendar = makeCalendar(*zone_->timeZone);
    if (!format || !calendar) return {};
    format->adoptCalendar(calendar.release());
    icu::UnicodeString text;
    format->format(toUDate(date), text);
    return toUtf8(text);
}

} // namespace kivo
