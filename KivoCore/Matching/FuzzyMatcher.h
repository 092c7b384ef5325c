#pragma once
// The launcher's one local ranking rule: scores a prepared query against a prepared title on a
// single integer scale (1000 whole title, 870-910 title prefix, 800-819 later-word prefix,
// 799 and below in-order letters). Pure functions; no state.
#include "KivoCore/Matching/MatchTarget.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivo::FuzzyMatcher {

inline constexpr int strongMatch = 800;
inline constexpr int maxUsageBonus = 9;

// The query form: full lowercase mapping, every U+0020 removed, nothing else touched.
std::u32string prepare(std::string_view text);

std::uint64_t bits(std::u32string_view scalars);

// Never allocates, so the index can call it for every title on every keystroke.
std::optional<int> score(std::u32string_view query, const MatchTarget& target);

namespace detail {

// Word separators; the colon ends a word too but is handled apart because it is never skipped
// into a word start.
constexpr bool isSeparator(char32_t c) { return c == U' ' || c == U'-' || c == U'.' || c == U'_'; }
constexpr bool isSkippable(char32_t c) { return isSeparator(c) || c == U':'; }

std::u32string lowercasedScalars(std::string_view text);

std::optional<int> prefixScore(std::u32string_view query, std::u32string_view scalars,
                               std::span<const std::uint8_t> wordStart);
std::optional<int> subsequenceScore(std::u32string_view query, const MatchTarget& target, bool preferWordStarts);

} // namespace detail
} // namespace kivo::FuzzyMatcher
