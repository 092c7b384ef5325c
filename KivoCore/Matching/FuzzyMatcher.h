#pragma once
// The launcher's one local ranking rule: scores a prepared query against a prepared title on a
// single integer scale (1000 whole title, 870-910 title prefix, 800-819 later-word prefix,
// 799 and below in-order letters). Pure functions; no state.
#include "KivoCore/Matching/MatchTarget.h"
#include "KivoCore/Matching/MatchTargetView.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo::FuzzyMatcher {

inline constexpr int strongMatch = 800;
inline constexpr int maxUsageBonus = 9;
// The best score of a match that does not begin at the title's first scalar: anything above it is
// a whole-title or title-prefix match.
inline constexpr int laterWordCeiling = 819;

// The query form: full lowercase mapping, every U+0020 removed, nothing else touched.
std::u32string prepare(std::string_view text);

namespace detail {

inline constexpr std::uint64_t otherBit = std::uint64_t{1} << 63;

// A lookup instead of three-way branches: titles mix letters, digits and punctuation unpredictably.
inline constexpr std::array<std::uint64_t, 128> asciiBits = [] {
    std::array<std::uint64_t, 128> table{};
    for (char32_t c = 0; c < 128; ++c) {
        if (c >= U'a' && c <= U'z') table[c] = std::uint64_t{1} << (c - 97);
        else if (c >= U'0' && c <= U'9') table[c] = std::uint64_t{1} << (c - 22);
        else table[c] = otherBit;
    }
    return table;
}();

} // namespace detail

// The letter mask of one scalar: a bit per lowercase letter and digit, one for everything else.
constexpr std::uint64_t bit(char32_t c) { return c < 128 ? detail::asciiBits[c] : detail::otherBit; }
std::uint64_t bits(std::u32string_view scalars);

// Never allocates, so the index can call it for every title on every keystroke.
std::optional<int> score(std::u32string_view query, MatchTargetView target);
// Only the prefix rules (800 and above): what a caller that ignores weaker matches needs, at a
// fraction of the cost.
std::optional<int> strongScore(std::u32string_view query, MatchTargetView target);
// The most an in-order match (799 and below) of `query` can score against a title of `length`
// scalars whose word starts have the letter mask `wordStartBits`, read without the title itself:
// a caller holding better hits can skip the in-order pass over a long title.
int weakCeiling(std::u32string_view query, std::uint64_t wordStartBits, std::size_t length);

namespace detail {

// Word separators; the colon ends a word too but is handled apart because it is never skipped
// into a word start.
constexpr bool isSeparator(char32_t c) { return c == U' ' || c == U'-' || c == U'.' || c == U'_'; }
constexpr bool isSkippable(char32_t c) { return isSeparator(c) || c == U':'; }

std::u32string lowercasedScalars(std::string_view text);

std::optional<int> subsequenceScore(std::u32string_view query, MatchTargetView target, bool preferWordStarts);

} // namespace detail
} // namespace kivo::FuzzyMatcher
