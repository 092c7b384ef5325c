#pragma once
// A title prepared once for fuzzy matching: its lowercased scalars, where each word begins,
// and the letter mask that lets the matcher reject it without scanning.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct MatchTarget {
    std::u32string scalars;
    // One flag per scalar: 1 where a word begins.
    std::vector<std::uint8_t> wordStart;
    std::uint64_t bits = 0;

    MatchTarget() = default;
    explicit MatchTarget(std::string_view title);

    bool operator==(const MatchTarget&) const = default;
};

} // namespace kivo
