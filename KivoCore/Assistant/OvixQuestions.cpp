/*
 * Implements the shared assistant rules: the log-level names and their parsing, query trimming,
 * the test for whether a query is worth a request, word-span listing and the hash of a Scope.
 * Trimming and counting work on Unicode scalars and grapheme clusters through the platform text
 * helpers, so multi-byte characters are never split.
 */
#include "KivoCore/Assistant/OvixQuestions.h"

#include "Platform/Hash.h"
#include "Platform/Text.h"

#include <unicode/uchar.h>

#include <array>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace kivo {

namespace {

constexpr std::array<std::pair<OvixLogLevel, std::string_view>, 5> logLevelNames{{
    {OvixLogLevel::debug, "debug"},
    {OvixLogLevel::info, "info"},
    {OvixLogLevel::warn, "warn"},
    {OvixLogLevel::error, "error"},
    {OvixLogLevel::off, "off"},
}};

// Space separators and tab, but not line breaks: a pasted multi-line query keeps its breaks.
bool isSpaceOrTab(char32_t c) {
    // ICU's space-separator category covers the no-break space and other wide spaces, not only
    // U+0020.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Splits on whole characters: a space carrying a combining mark is part of a word, not a gap.
std::size_t wordCountAtSingleSpaces(std::string_view text) {
    std::size_t count = 0;
    bool inWord = false;
    for (const auto& character : text::graphemes(text)) {
        // Only a plain space grapheme is a gap; a tab or another space inside the text counts as a
        // word character, and a run of spaces counts once, so "a  b" gives 2.
        if (character == " ") {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

} // namespace

std::string_view rawValue(OvixLogLevel level) {
    for (const auto& [candidate, name] : logLevelNames)
        if (candidate == level) return name;
    // A level missing from the table reads as off.
    return "off";
}

template <>
std::optional<OvixLogLevel> fromRaw<OvixLogLevel>(std::string_view raw) {
    for (const auto& [level, name] : logLevelNames)
        if (name == raw) return level;
    return std::nullopt;
}

namespace OvixQuestions {

std::string trimmedOfSpacesAndTabs(std::string_view query) {
    std::u32string scalars = text::toScalars(query);
    std::size_t begin = 0, end = scalars.size();
    while (begin < end && isSpaceOrTab(scalars[begin])) ++begin;
    while (end > begin && isSpaceOrTab(scalars[end - 1])) --end;
    return text::fromScalars(std::u32string_view(scalars).substr(begin, end - begin));
}

bool shouldAsk(std::string_view query, std::optional<int> bestLocalScore) {
    std::string trimmed = trimmedOfSpacesAndTabs(query);
    // Example: "ab" has two graphemes, below the minimum of three, so no request is made.
    if (text::graphemeCount(trimmed) < static_cast<std::size_t>(minimumQueryLength)) return false;
    // No local result, or a best score below 800, always asks; at 800 or more, "open the door" (3
    // words) still asks and "safari" does not.
    if (!bestLocalScore || *bestLocalScore < 800) return true;
    // A strong local match is only second-guessed when the query reads like a phrase.
    return wordCountAtSingleSpaces(trimmed) >= static_cast<std::size_t>(sentenceWordCount);
}

std::vector<Span> spans(int wordCount) {
    std::vector<Span> result;
    if (wordCount <= 0) return result;
    const auto n = static_cast<std::size_t>(wordCount);
    // n words have n(n+1)/2 spans; 3 words give [0,1) [0,2) [0,3) [1,2) [1,3) [2,3).
    result.reserve(n * (n + 1) / 2);
    for (int start = 0; start < wordCount; ++start)
        for (int end = start + 1; end <= wordCount; ++end) result.push_back({start, end});
    return result;
}

OvixLogLevel logLevel(std::optional<std::string_view> environmentValue) {
    if (!environmentValue) return OvixLogLevel::off;
    // Surrounding white space and case are ignored, so " DEBUG " gives debug.
    return fromRaw<OvixLogLevel>(text::lowercased(text::trimmed(*environmentValue))).value_or(OvixLogLevel::off);
}

OvixLogLevel logLevel() {
    // Read once: a changed environment only counts in a new process.
    static const OvixLogLevel level = [] {
        const char* value = std::getenv("KIVO_LOG_LEVEL");
        return logLevel(value ? std::optional<std::string_view>(value) : std::nullopt);
    }();
    return level;
}

bool fileRouteLoggingEnabled() { return logLevel() == OvixLogLevel::debug; }

} // namespace OvixQuestions
} // namespace kivo

std::size_t std::hash<kivo::OvixQuestions::Scope>::operator()(const kivo::OvixQuestions::Scope& scope) const noexcept {
    using namespace kivo::OvixQuestions;
    // Seeding with the variant index keeps Commands and Files apart, and gives a menu scope and a
    // sections scope for the same app different hashes.
    std::size_t seed = scope.value().index();
    std::visit(
        [&seed](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Scope::Menu> || std::is_same_v<T, Scope::Sections>)
                kivo::hashAppend(seed, value.app);
            else if constexpr (std::is_same_v<T, Scope::Pane>)
                kivo::hashAppend(seed, value.name);
        },
        scope.value());
    return seed;
}
