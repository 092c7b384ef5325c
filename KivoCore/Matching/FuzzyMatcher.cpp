#include "KivoCore/Matching/FuzzyMatcher.h"

#include "Platform/Text.h"

#include <algorithm>
#include <cstddef>

namespace kivo::FuzzyMatcher {
namespace {

// A title's units of one width. `has(i, c)` asks for scalar c at i; `startsWith(i, c)` asks for c
// at a word start, which is one comparison because the flag sits in the unit itself.
template <typename Unit, Unit flag>
struct Units {
    const Unit* p;
    std::size_t m;

    static bool fits(char32_t c) { return c < flag; }
    char32_t at(std::size_t i) const { return p[i] & ~flag; }
    bool start(std::size_t i) const { return (p[i] & flag) != 0; }
    bool startsWith(std::size_t i, char32_t c) const { return p[i] == (static_cast<Unit>(c) | flag); }
    bool has(std::size_t i, char32_t c) const { return static_cast<char32_t>(p[i] & ~flag) == c; }
};

using Narrow = Units<std::uint8_t, MatchTargetView::narrowWordStart>;
using Wide = Units<char32_t, MatchTargetView::wideWordStart>;

template <typename U>
std::optional<int> prefixScore(std::u32string_view query, U t) {
    const std::size_t n = query.size();
    const std::size_t m = t.m;
    if (n == 0 || n > m) return std::nullopt;
    const char32_t first = query.front();
    // A scalar too wide for the title's units is nowhere in it.
    if (!U::fits(first)) return std::nullopt;
    std::optional<int> best;
    for (std::size_t i = 0; i + n <= m; ++i) {
        // A word start is never skippable, so the attempt can only begin on the first query scalar.
        if (!t.startsWith(i, first)) continue;
        std::size_t j = i;
        bool matched = true;
        for (char32_t c : query) {
            // Equality first, so a "-" or "." typed in the query matches itself.
            while (j < m && !t.has(j, c) && detail::isSkippable(t.at(j))) ++j;
            if (j >= m || !t.has(j, c)) {
                matched = false;
                break;
            }
            ++j;
        }
        if (!matched) continue;
        const int skipped = j - i > n ? 1 : 0;
        if (i == 0) {
            bool restSkippable = true;
            for (std::size_t k = j; k < m && restSkippable; ++k) restSkippable = detail::isSkippable(t.at(k));
            if (restSkippable) return 1000;
            return 900 + static_cast<int>(std::min<std::size_t>(n, 20)) - static_cast<int>(std::min<std::size_t>(m, 60)) / 2 -
                   skipped;
        }
        const int candidate =
            810 + static_cast<int>(std::min<std::size_t>(n, 10)) - static_cast<int>(std::min<std::size_t>(i, 10)) - skipped;
        if (!best || candidate > *best) best = candidate;
    }
    return best;
}

template <typename U>
std::optional<int> subsequenceScore(std::u32string_view query, U t, bool preferWordStarts) {
    const std::size_t m = t.m;
    int total = 0;
    std::ptrdiff_t previous = -2;
    std::size_t position = 0;
    for (char32_t c : query) {
        if (!U::fits(c)) return std::nullopt;
        std::size_t j = m;
        if (preferWordStarts) {
            for (std::size_t k = position; k < m; ++k) {
                if (t.startsWith(k, c)) {
                    j = k;
                    break;
                }
            }
        }
        if (j == m) {
            j = position;
            while (j < m && !t.has(j, c)) ++j;
            if (j >= m) return std::nullopt;
        }
        total += 16;
        if (t.start(j)) total += 30;
        if (static_cast<std::ptrdiff_t>(j) == previous + 1) total += 20;
        previous = static_cast<std::ptrdiff_t>(j);
        position = j + 1;
    }
    return total;
}

template <typename U>
std::optional<int> scoreUnits(std::u32string_view query, U t) {
    if (auto prefix = prefixScore(query, t)) return prefix;
    const std::optional<int> plain = subsequenceScore(query, t, false);
    if (!plain) return std::nullopt;
    const std::optional<int> preferred = subsequenceScore(query, t, true);
    const int best = preferred ? std::max(*plain, *preferred) : *plain;
    // Not clamped from below: a short query deep inside a long title goes negative and still matches.
    return std::min(best - static_cast<int>((t.m - query.size()) / 4), 799);
}

// Calls `f` with the title's units in their own width.
template <typename F>
auto withUnits(MatchTargetView target, F&& f) {
    if (target.wide) return f(Wide{target.wide, target.length});
    return f(Narrow{target.narrow, target.length});
}

// The checks every rule shares: a query no longer than the title, whose letters are all in it.
bool mayMatch(std::u32string_view query, MatchTargetView target) {
    return !query.empty() && query.size() <= target.length && (bits(query) & ~target.bits) == 0;
}

} // namespace

namespace detail {

std::u32string lowercasedScalars(std::string_view text) {
    // The full lowercase mapping changes nothing in ASCII but A-Z, so titles that are pure ASCII
    // (nearly all of them) skip the ICU round trip; the result is the same either way.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return text::toScalars(text::lowercased(text));
    std::u32string out(text.size(), U'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        out[i] = c + (c - U'A' < 26 ? 32 : 0);
    }
    return out;
}

std::optional<int> subsequenceScore(std::u32string_view query, MatchTargetView target, bool preferWordStarts) {
    return withUnits(target, [&](auto t) { return FuzzyMatcher::subsequenceScore(query, t, preferWordStarts); });
}

} // namespace detail

std::u32string prepare(std::string_view text) {
    std::u32string scalars = detail::lowercasedScalars(text);
    std::erase(scalars, U' ');
    return scalars;
}

std::uint64_t bits(std::u32string_view scalars) {
    std::uint64_t mask = 0;
    for (char32_t c : scalars) mask |= bit(c);
    return mask;
}

std::optional<int> score(std::u32string_view query, MatchTargetView target) {
    if (!mayMatch(query, target)) return std::nullopt;
    return withUnits(target, [&](auto t) { return scoreUnits(query, t); });
}

int weakCeiling(std::u32string_view query, std::uint64_t wordStartBits, std::size_t length) {
    // As the in-order rule counts: 16 a scalar, 30 more at a word start, 20 more right after the
    // one before (never the first), less a quarter of the unmatched length.
    std::int64_t best = -20;
    for (char32_t c : query) best += 36 + ((bit(c) & wordStartBits) != 0 ? 30 : 0);
    const std::size_t penalty = length > query.size() ? (length - query.size()) / 4 : 0;
    return static_cast<int>(std::min<std::int64_t>(best - static_cast<std::int64_t>(penalty), 799));
}

std::optional<int> strongScore(std::u32string_view query, MatchTargetView target) {
    if (!mayMatch(query, target)) return std::nullopt;
    return withUnits(target, [&](auto t) { return prefixScore(query, t); });
}

} // namespace kivo::FuzzyMatcher
