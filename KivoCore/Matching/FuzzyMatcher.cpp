#include "KivoCore/Matching/FuzzyMatcher.h"

#include "Platform/Text.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kivo::FuzzyMatcher {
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

std::optional<int> prefixScore(std::u32string_view query, std::u32string_view scalars,
                               std::span<const std::uint8_t> wordStart) {
    const std::size_t n = query.size();
    const std::size_t m = scalars.size();
    if (n == 0 || n > m) return std::nullopt;
    std::optional<int> best;
    for (std::size_t i = 0; i < m && i + n <= m; ++i) {
        // A word start is never skippable, so the attempt can only begin on the first query scalar.
        if (scalars[i] != query.front() || !wordStart[i]) continue;
        std::size_t j = i;
        bool matched = true;
        for (char32_t c : query) {
            // Equality first, so a "-" or "." typed in the query matches itself.
            while (j < m && scalars[j] != c && isSkippable(scalars[j])) ++j;
            if (j >= m || scalars[j] != c) {
                matched = false;
                break;
            }
            ++j;
        }
        if (!matched) continue;
        const int skipped = j - i > n ? 1 : 0;
        if (i == 0) {
            const bool restSkippable = std::all_of(scalars.begin() + static_cast<std::ptrdiff_t>(j), scalars.end(), isSkippable);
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

std::optional<int> subsequenceScore(std::u32string_view query, const MatchTarget& target, bool preferWordStarts) {
    const std::u32string_view scalars = target.scalars;
    const std::uint8_t* wordStart = target.wordStart.data();
    const std::size_t m = scalars.size();
    int total = 0;
    std::ptrdiff_t previous = -2;
    std::size_t position = 0;
    for (char32_t c : query) {
        std::size_t j = m;
        if (preferWordStarts) {
            for (std::size_t k = position; k < m; ++k) {
                if (scalars[k] == c && wordStart[k]) {
                    j = k;
                    break;
                }
            }
        }
        if (j == m) {
            j = position < m ? scalars.find(c, position) : std::u32string_view::npos;
            if (j == std::u32string_view::npos) return std::nullopt;
        }
        total += 16;
        if (wordStart[j]) total += 30;
        if (static_cast<std::ptrdiff_t>(j) == previous + 1) total += 20;
        previous = static_cast<std::ptrdiff_t>(j);
        position = j + 1;
    }
    return total;
}

} // namespace detail

std::u32string prepare(std::string_view text) {
    std::u32string scalars = detail::lowercasedScalars(text);
    std::erase(scalars, U' ');
    return scalars;
}

namespace {

constexpr std::uint64_t otherBit = std::uint64_t{1} << 63;

// A lookup instead of three-way branches: titles mix letters, digits and punctuation unpredictably.
constexpr std::array<std::uint64_t, 128> asciiBits = [] {
    std::array<std::uint64_t, 128> table{};
    for (char32_t c = 0; c < 128; ++c) {
        if (c >= U'a' && c <= U'z') table[c] = std::uint64_t{1} << (c - 97);
        else if (c >= U'0' && c <= U'9') table[c] = std::uint64_t{1} << (c - 22);
        else table[c] = otherBit;
    }
    return table;
}();

} // namespace

std::uint64_t bits(std::u32string_view scalars) {
    std::uint64_t mask = 0;
    for (char32_t c : scalars) mask |= c < 128 ? asciiBits[c] : otherBit;
    return mask;
}

std::optional<int> score(std::u32string_view query, const MatchTarget& target) {
    const std::size_t n = query.size();
    const std::size_t m = target.scalars.size();
    if (n == 0 || m < n) return std::nullopt;
    if ((bits(query) & ~target.bits) != 0) return std::nullopt;
    if (auto prefix = detail::prefixScore(query, target.scalars, target.wordStart)) return prefix;
    const std::optional<int> plain = detail::subsequenceScore(query, target, false);
    if (!plain) return std::nullopt;
    const std::optional<int> preferred = detail::subsequenceScore(query, target, true);
    const int best = preferred ? std::max(*plain, *preferred) : *plain;
    // Not clamped from below: a short query deep inside a long title goes negative and still matches.
    return std::min(best - static_cast<int>((m - n) / 4), 799);
}

} // namespace kivo::FuzzyMatcher
