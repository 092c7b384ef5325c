#include "Platform/RuleDataDetector.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace kivo {

namespace {

constexpr const char* month =
    "(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|"
    "oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\\.?";
constexpr const char* weekday =
    "(?:(?:mon|tues?|wed(?:nes)?|thu(?:rs)?|fri|sat(?:ur)?|sun)(?:day)?\\.?,?\\s+)?";
constexpr const char* time = "(?:\\d{1,2}:\\d{2}(?::\\d{2})?(?:\\s*[ap]\\.?m\\.?)?|\\d{1,2}\\s*[ap]\\.?m\\.?)";

std::string datePattern() {
    const std::string t = time;
    const std::string m = month;
    const std::string at = "(?:,?\\s+(?:at\\s+)?" + t + ")?";
    return "\\b(?:"
           "\\d{4}-\\d{1,2}-\\d{1,2}(?:[t ]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?(?:z|[+-]\\d{2}:?\\d{2})?)?"
           "|\\d{1,2}[/.]\\d{1,2}[/.](?:\\d{4}|\\d{2})" + at +
           "|" + weekday + m + "\\s+\\d{1,2}(?:st|nd|rd|th)?(?:,?\\s+\\d{4})?" + at +
           "|" + weekday + "\\d{1,2}(?:st|nd|rd|th)?\\s+(?:of\\s+)?" + m + "(?:,?\\s+\\d{4})?" + at +
           "|" + m + "\\s+\\d{4}" +
           "|(?:today|tomorrow|yesterday|tonight)" + at +
           "|(?:next|last|this)\\s+(?:mon|tues|wednes|thurs|fri|satur|sun)day" + at +
           "|" + t +
           ")\\b";
}

// Digits with the usual separators; how many digits there are is checked afterwards.
constexpr const char* phonePattern =
    "(?:\\+\\d{1,3}[\\s.-]?)?(?:\\(\\d{1,5}\\)[\\s.-]?)?\\d{2,5}(?:[\\s.-]\\d{2,5}){1,5}(?!\\d)"
    "(?:\\s*(?:ext\\.?|x)\\s*\\d{1,5})?";

constexpr const char* addressPattern =
    "\\b\\d{1,6}[a-z]?\\s+(?:[\\p{L}][\\p{L}'.-]*\\s+){0,4}?"
    "(?:street|st|avenue|ave|road|rd|boulevard|blvd|lane|ln|drive|dr|way|court|ct|place|pl|square|sq|"
    "terrace|parkway|pkwy|highway|hwy|loop|circle|cir|row|crescent|close)\\b\\.?"
    "(?:,?\\s+(?:apt|suite|ste|unit|floor|fl)\\.?\\s*#?\\w+)?"
    "(?:,\\s*\\p{L}[\\p{L} .'-]{0,40}){0,2}"
    "(?:,?\\s+[a-z]{2}\\b)?(?:,?\\s+\\d{5}(?:-\\d{4})?)?"
    "|\\b\\p{L}+(?:straße|strasse|weg|gasse|platz|allee|ring)\\s+\\d{1,5}[a-z]?\\b(?:,\\s*\\d{4,5}\\s+\\p{L}+)?";

struct Rule {
    DataDetectorMatch::Type type;
    std::unique_ptr<icu::RegexPattern> pattern;
};

std::unique_ptr<icu::RegexPattern> compile(const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

const std::array<Rule, 3>& rules() {
    static const std::array<Rule, 3> all{Rule{DataDetectorMatch::Type::date, compile(datePattern())},
                                         Rule{DataDetectorMatch::Type::phoneNumber, compile(phonePattern)},
                                         Rule{DataDetectorMatch::Type::address, compile(addressPattern)}};
    return all;
}

bool plausible(DataDetectorMatch::Type type, const icu::UnicodeString& found) {
    if (type != DataDetectorMatch::Type::phoneNumber) return true;
    int digits = 0;
    for (int32_t i = 0; i < found.length(); ++i)
        if (u_isdigit(found.char32At(i))) ++digits;
    return digits >= 7 && digits <= 15;
}

// Bounds the backtracking a hostile text can cause; a rule that runs out finds nothing.
constexpr int32_t timeLimit = 200;

std::optional<DataDetectorMatch> firstOf(const Rule& rule, const icu::UnicodeString& text) {
    if (!rule.pattern) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(text, status));
    if (U_FAILURE(status)) return std::nullopt;
    matcher->setTimeLimit(timeLimit, status);
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status) || end <= start) continue;
        if (plausible(rule.type, icu::UnicodeString(text, start, end - start)))
            return DataDetectorMatch{rule.type, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    }
    return std::nullopt;
}

} // namespace

std::optional<DataDetectorMatch> RuleDataDetector::firstMatch(std::string_view utf8) const {
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::optional<DataDetectorMatch> best;
    for (const auto& rule : rules()) {
        const auto match = firstOf(rule, text);
        if (!match) continue;
        if (!best || match->location < best->location ||
            (match->location == best->location && match->length > best->length))
            best = match;
    }
    return best;
}

} // namespace kivo
