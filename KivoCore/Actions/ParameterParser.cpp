/*
 * Splits a query into words, lowercases each and strips trailing punctuation, then walks the words
 * once from the left. Each recognised value becomes a ParsedValue, and every other word is copied,
 * as typed, into the remainder. A lead word such as "for", "in" or "until" is tried together with
 * the value after it, and the pair is consumed only when the value's kind fits that lead. The
 * readers below are tried in a fixed order, so an earlier reader wins a word that a later one
 * could also take. Calls share nothing but the read-only number tables.
 */
#include "KivoCore/Actions/ParameterParser.h"

#include "Platform/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace kivo {
namespace {

using Words = std::vector<std::string>;
using Table = std::unordered_map<std::string_view, std::int64_t>;

// A lead word announces the kind of value that follows it.
enum class Lead { for_, in, after, until, till, til, by, at, to };

// Each word sits at the index of its Lead enumerator, which leadOf relies on when it casts the
// index back, so the enum and this array must change together.
constexpr std::array<std::string_view, 9> leadWords{"for", "in", "after", "until", "till", "til", "by", "at", "to"};

std::optional<Lead> leadOf(std::string_view word) {
    for (std::size_t i = 0; i < leadWords.size(); ++i)
        if (leadWords[i] == word) return static_cast<Lead>(i);
    return std::nullopt;
}

// Only these leads let a bare hour ("until 5") be read as a time, and only they make parse keep
// "until 25" as plain words.
bool isUntilLike(std::optional<Lead> lead) {
    return lead == Lead::until || lead == Lead::till || lead == Lead::til || lead == Lead::by;
}

struct Match {
    ParsedValue value;
    std::size_t length;
};

// A number read from words and the count of words it used, such as 2.5 from "two and a half"
// (length 4) or 30 from "thirty" (length 1).
struct Number {
    double value;
    bool digits;  // only the digit form lets a one-letter unit ("5 m") follow
    std::size_t length;
};

struct Span {
    std::int64_t seconds;
    std::size_t length;
};

// Function-local statics: built once on first use, safely under concurrent first calls.
const Table& ones() {
    static const Table table{{"one", 1}, {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},
                             {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}};
    return table;
}

// Words that are a whole number by themselves: the nine ones plus zero, ten to nineteen and
// hundred. Tens are kept apart because they may combine with a following ones word.
const Table& smallNumbers() {
    static const Table table = [] {
        Table t = ones();
        t.insert({{"zero", 0},      {"ten", 10},      {"eleven", 11},   {"twelve", 12},
                  {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15},  {"sixteen", 16},
                  {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}, {"hundred", 100}});
        return t;
    }();
    return table;
}

const Table& tens() {
    static const Table table{{"twenty", 20}, {"thirty", 30},  {"forty", 40},  {"fifty", 50},
                             {"sixty", 60},  {"seventy", 70}, {"eighty", 80}, {"ninety", 90}};
    return table;
}

std::optional<std::int64_t> lookUp(const Table& table, std::string_view word) {
    auto found = table.find(word);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// True when `word` starts `of`, so "min" and "minu" both match "minutes"; the word is the prefix,
// not the other way round.
bool isPrefix(std::string_view word, std::string_view of) { return of.starts_with(word); }

// Accepts only text that from_chars reads in full, so "1.2.3" gives nothing instead of 1.2.
std::optional<double> decimal(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}


// Pure ASCII is lowered byte by byte, and anything else goes to the platform's lowercasing.
// Trailing periods, commas, ! and ? are stripped but never below one character, so "5." becomes
// "5" and "?!" becomes "?".
std::string normalize(std::string_view word) {
    bool ascii = true;
    for (char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string lowered;
    if (ascii) {
        lowered.assign(word);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    } else {
        lowered = text::lowercased(word);
    }
    // An ASCII byte is always a whole character in UTF-8, so trimming by bytes is exact.
    while (lowered.size() >= 2 && std::string_view(".,!?").find(lowered.back()) != std::string_view::npos)
        lowered.pop_back();
    return lowered;
}

// At most six digits, so the largest value is 999999; an empty word, a sign or any other character
// gives nothing.
std::optional<std::int64_t> wholeNumber(std::string_view word) {
    if (word.empty() || word.size() > 6) return std::nullopt;
    std::int64_t value = 0;
    for (char c : word) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads "H:MM" or "HH:MM" as a length in seconds, with exactly one colon and minutes up to 59. The
// hours are not capped, so "1:30" gives 5400 and "30:00" gives 108000.
std::optional<std::int64_t> hoursAndMinutes(std::string_view word) {
    auto colon = word.find(':');
    if (colon == std::string_view::npos || word.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    auto hoursText = word.substr(0, colon), minutesText = word.substr(colon + 1);
    if (hoursText.empty() || hoursText.size() > 2 || minutesText.size() != 2) return std::nullopt;
    auto hours = wholeNumber(hoursText), minutes = wholeNumber(minutesText);
    if (!hours || !minutes || *minutes > 59) return std::nullopt;
    return *hours * 3600 + *minutes * 60;
}

// Dots are dropped first, so "a.m.", "am" and "a" all mean am.
std::optional<ClockTime::Period> period(std::string_view text) {
    std::string letters;
    for (char c : text)
        if (c != '.') letters.push_back(c);
    if (letters == "am" || letters == "a") return ClockTime::Period::am;
    if (letters == "pm" || letters == "p") return ClockTime::Period::pm;
    return std::nullopt;
}

std::optional<bool> toggle(std::string_view word) {
    if (word == "on" || word == "enable") return true;
    if (word == "off" || word == "disable") return false;
    return std::nullopt;
}

// The listed abbreviations always match. Otherwise the word must start "seconds", "minutes",
// "hours" or "days" and have at least three letters, or one when `isShort`, so "5 m" is minutes
// but "five m" is not. A two-letter word is never days.
std::optional<std::int64_t> unit(std::string_view word, bool isShort) {
    if (word == "sec" || word == "secs") return 1;
    if (word == "min" || word == "mins") return 60;
    if (word == "hr" || word == "hrs") return 3600;
    if (word.size() < (isShort ? 1u : 3u)) return std::nullopt;
    if (isPrefix(word, "seconds")) return 1;
    if (isPrefix(word, "minutes")) return 60;
    if (isPrefix(word, "hours")) return 3600;
    if (word.size() == 2) return std::nullopt;  // "da" would read as days too easily
    if (isPrefix(word, "days")) return 86400;
    return std::nullopt;
}

// Refuses a negative total or one past 2147483647 seconds, then rounds to the nearest second, so
// 2.5 becomes 3.
std::optional<std::int64_t> seconds(double total) {
    if (!(total >= 0 && total <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) return std::nullopt;
    return std::llround(total);
}

bool isWhole(double value) { return value >= 0 && value == std::floor(value); }

bool andAHalfAt(const Words& words, std::size_t i) {
    return i + 2 < words.size() && words[i] == "and" && words[i + 1] == "a" && words[i + 2] == "half";
}

// Tries digits first (up to six characters, such as "90" or "1.5"). Then it tries "a"/"an" as 1,
// and "half" as 0.5, whose length also covers a following "a"/"an" as in "half an hour". After
// those come small number words, a hyphenated "twenty-five", and a tens word that absorbs a
// following ones word ("twenty five", length 2).
std::optional<Number> plainNumber(const Words& words, std::size_t i) {
    if (i >= words.size()) return std::nullopt;
    std::string_view w = words[i];
    if (!w.empty() && w.size() <= 6 && isDigit(w.front()) && isDigit(w.back()) &&
        w.find_first_not_of("0123456789.") == std::string_view::npos) {
        if (auto value = decimal(w)) return Number{*value, true, 1};
    }
    if (w == "a" || w == "an") return Number{1, false, 1};
    if (w == "half") {
        bool article = i + 1 < words.size() && (words[i + 1] == "a" || words[i + 1] == "an");
        return Number{0.5, false, article ? 2u : 1u};
    }
    if (auto value = lookUp(smallNumbers(), w)) return Number{static_cast<double>(*value), false, 1};
    if (auto dash = w.find('-'); dash != std::string_view::npos) {
        auto ten = lookUp(tens(), w.substr(0, dash)), one = lookUp(ones(), w.substr(dash + 1));
        if (ten && one) return Number{static_cast<double>(*ten + *one), false, 1};
    }
    if (auto ten = lookUp(tens(), w)) {
        if (i + 1 < words.size())
            if (auto one = lookUp(ones(), words[i + 1])) return Number{static_cast<double>(*ten + *one), false, 2};
        return Number{static_cast<double>(*ten), false, 1};
    }
    return std::nullopt;
}

// Only a whole number takes a trailing "and a half": "two and a half" gives 2.5 with length 4,
// while "half" or "1.5" take no extra half.
std::optional<Number> number(const Words& words, std::size_t i) {
    auto n = plainNumber(words, i);
    if (n && isWhole(n->value) && andAHalfAt(words, i + n->length)) {
        n->value += 0.5;
        n->length += 3;
    }
    return n;
}

// The seconds read from one compact word and its smallest unit, which bounds the units allowed
// after it.
struct Compact {
    double total;
    std::int64_t lastUnit;
};

// One word of number-unit pieces with strictly falling units: "90s", "1h30m", "1.5h".
std::optional<Compact> compactSpan(std::string_view word, std::int64_t limit) {
    double total = 0;
    while (true) {
        std::size_t numberEnd = 0;
        while (numberEnd < word.size() && (isDigit(word[numberEnd]) || word[numberEnd] == '.')) ++numberEnd;
        std::size_t unitEnd = numberEnd;
        while (unitEnd < word.size() && isAsciiLetter(word[unitEnd])) ++unitEnd;
        // Each piece needs one to six number characters with a unit right after them, so a bare
        // "5" or a number with no unit refuses the whole word.
        if (numberEnd == 0 || numberEnd > 6) return std::nullopt;
        auto count = decimal(word.substr(0, numberEnd));
        auto perUnit = unit(word.substr(numberEnd, unitEnd - numberEnd), true);
        // Units must fall strictly and stay below the caller's limit: "1h30m" gives 3600 + 1800 =
        // 5400, while "30m1h" or "1h1h" is refused.
        if (!count || !perUnit || *perUnit >= limit) return std::nullopt;
        total += *count * static_cast<double>(*perUnit);
        limit = *perUnit;
        word.remove_prefix(unitEnd);
        if (word.empty()) return Compact{total, limit};
    }
}

// Joins parts, each a compact word or a number plus a unit word, optionally linked by "and", with
// units strictly falling. "1 hour and 30 minutes" gives 5400 over 5 words. The loop stops at the
// first part that does not fit, leaving j after the last good part, so a dangling "and" stays
// unread.
std::optional<Span> span(const Words& words, std::size_t i) {
    double total = 0;
    std::size_t j = i;
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    while (j < words.size()) {
        std::size_t k = (j > i && words[j] == "and") ? j + 1 : j;
        if (k < words.size()) {
            if (auto compact = compactSpan(words[k], limit)) {
                total += compact->total;
                limit = compact->lastUnit;
                j = k + 1;
                continue;
            }
        }
        auto n = number(words, k);
        if (!n) break;
        std::size_t u = k + n->length;
        if (u >= words.size()) break;
        auto perUnit = unit(words[u], n->digits);
        if (!perUnit || *perUnit >= limit) break;
        total += n->value * static_cast<double>(*perUnit);
        limit = *perUnit;
        j = u + 1;
    }
    if (j == i) return std::nullopt;
    // A closing "and a half" adds half the smallest unit read: "2 hours and a half" gives 7200 +
    // 1800 = 9000.
    if (andAHalfAt(words, j)) {
        total += static_cast<double>(limit) / 2;
        j += 3;
    }
    auto whole = seconds(total);
    if (!whole) return std::nullopt;
    return Span{*whole, j - i};
}

// Reads "40%" in one word, or a whole number followed by "%", "pct" or a start of "percent" of
// three or more letters ("forty perc"); "half percent" is refused.
std::optional<Match> percent(const Words& words, std::size_t i) {
    std::string_view w = words[i];
    if (w.ends_with('%'))
        if (auto value = wholeNumber(w.substr(0, w.size() - 1))) return Match{ParsedValue::percent(*value), 1};
    auto n = number(words, i);
    if (!n || !isWhole(n->value) || i + n->length >= words.size()) return std::nullopt;
    std::string_view sign = words[i + n->length];
    if (sign != "%" && sign != "pct" && !(sign.size() >= 3 && isPrefix(sign, "percent"))) return std::nullopt;
    return Match{ParsedValue::percent(static_cast<std::int64_t>(n->value)), n->length + 1};
}

// Noon and midnight count only after "at" or an until-like lead. The hour is one or two digits,
// optionally with ":MM" of exactly two digits up to 59. A period may be glued on ("5pm",
// "5:30p.m.") or be the next word of two or more letters ("5 pm"), so a lone "a" is never am.
std::optional<Match> clockTime(const Words& words, std::size_t i, std::optional<Lead> lead) {
    std::string_view w = words[i];
    if (isUntilLike(lead) || lead == Lead::at) {
        if (w == "noon") return Match{ParsedValue::clockTime({12, 0, ClockTime::Period::pm}), 1};
        if (w == "midnight") return Match{ParsedValue::clockTime({12, 0, ClockTime::Period::am}), 1};
    }
    std::size_t hourEnd = 0;
    while (hourEnd < w.size() && isDigit(w[hourEnd])) ++hourEnd;
    if (hourEnd < 1 || hourEnd > 2) return std::nullopt;
    std::int64_t hour = *wholeNumber(w.substr(0, hourEnd)), minute = 0;
    std::string_view rest = w.substr(hourEnd);
    bool colonForm = rest.starts_with(':');
    if (colonForm) {
        std::size_t minuteEnd = 1;
        while (minuteEnd < rest.size() && isDigit(rest[minuteEnd])) ++minuteEnd;
        if (minuteEnd != 3) return std::nullopt;
        minute = *wholeNumber(rest.substr(1, 2));
        if (minute > 59) return std::nullopt;
        rest.remove_prefix(minuteEnd);
    }
    std::optional<ClockTime::Period> dayPeriod;
    std::size_t length = 1;
    if (!rest.empty()) {
        dayPeriod = period(rest);
        if (!dayPeriod) return std::nullopt;
    } else if (i + 1 < words.size() && words[i + 1].size() >= 2) {
        dayPeriod = period(words[i + 1]);
        if (dayPeriod) length = 2;
    }
    // With a period the hour must be 1 to 12, so "13pm" and "0am" fail.
    if (dayPeriod) {
        if (hour < 1 || hour > 12) return std::nullopt;
        return Match{ParsedValue::clockTime({hour, minute, dayPeriod}), length};
    }
    // A bare "5" is a time only where nothing else could be meant: "at 5" may be a volume.
    bool accepted = colonForm ? hour < 24 : (isUntilLike(lead) && hour < 24 && minute == 0);
    // Without a period, a colon form up to 23 hours passes after any lead, while a bare hour needs
    // an until-like lead.
    if (!accepted) return std::nullopt;
    return Match{ParsedValue::clockTime({hour, minute, std::nullopt}), length};
}

// The order settles overlaps: "for 1:30" is 90 minutes rather than a time, and "until 5" is a time
// rather than a number. A percentage also comes before a plain number, so "to 40 percent" keeps
// its sign word. A span after "in" or "after" is a delay, otherwise a duration.
std::optional<Match> value(const Words& words, std::size_t i, Lead lead) {
    if (i >= words.size()) return std::nullopt;
    if (lead == Lead::for_)
        if (auto total = hoursAndMinutes(words[i])) return Match{ParsedValue::duration(*total), 1};
    if (auto time = clockTime(words, i, lead)) return time;
    if (auto share = percent(words, i)) return share;
    if (auto found = span(words, i)) {
        bool isDelay = lead == Lead::in || lead == Lead::after;
        return Match{isDelay ? ParsedValue::delay(found->seconds) : ParsedValue::duration(found->seconds),
                     found->length};
    }
    if (auto whole = wholeNumber(words[i])) return Match{ParsedValue::number(*whole), 1};
    if (auto on = toggle(words[i])) return Match{ParsedValue::toggle(*on), 1};
    return std::nullopt;
}

// Goes by the case's index in ParsedValue::Case, so the variant's alternatives must keep their
// order. Numbers fit every lead but the until-like ones, and toggles fit none.
bool fits(Lead lead, const ParsedValue& parsed) {
    switch (parsed.value.index()) {
    case 0: return lead == Lead::for_;
    case 1: return lead == Lead::in || lead == Lead::after;
    case 2: return isUntilLike(lead) || lead == Lead::at;
    case 3: return lead == Lead::at || lead == Lead::to;
    case 4: return lead == Lead::for_ || lead == Lead::in || lead == Lead::after || lead == Lead::at || lead == Lead::to;
    default: return false;
    }
}

// Without a lead, noon, midnight and bare hours are not times, and any span is a duration.
std::optional<Match> unled(const Words& words, std::size_t i) {
    if (auto time = clockTime(words, i, std::nullopt)) return time;
    if (auto share = percent(words, i)) return share;
    if (auto found = span(words, i)) return Match{ParsedValue::duration(found->seconds), found->length};
    if (auto whole = wholeNumber(words[i])) return Match{ParsedValue::number(*whole), 1};
    if (auto on = toggle(words[i])) return Match{ParsedValue::toggle(*on), 1};
    return std::nullopt;
}

} // namespace

// When a lead's value does not fit, only the lead is kept and the loop retries from the next word.
// So "at 5 minutes" keeps "at" and then reads a 300-second duration.
ParsedQuery ParameterParser::parse(std::string_view query) {
    const Words typed = text::whitespaceSeparated(query);
    Words words;
    words.reserve(typed.size());
    for (const auto& word : typed) words.push_back(normalize(word));

    ParsedQuery result;
    auto keep = [&](std::size_t index) {
        if (!result.remainder.empty()) result.remainder += ' ';
        result.remainder += typed[index];
    };
    std::size_t i = 0;
    while (i < words.size()) {
        auto lead = leadOf(words[i]);
        auto match = lead ? value(words, i + 1, *lead) : unled(words, i);
        if (match && (!lead || fits(*lead, match->value))) {
            result.values.push_back(match->value);
            i += (lead ? 1 : 0) + match->length;
            continue;
        }
        // "until 25" is no time; keeping the pair stops 25 from turning into a bare number.
        if (isUntilLike(lead) && i + 1 < words.size() && wholeNumber(words[i + 1])) {
            keep(i);
            keep(i + 1);
            i += 2;
            continue;
        }
        keep(i);
        i += 1;
    }
    return result;
}

} // namespace kivo
