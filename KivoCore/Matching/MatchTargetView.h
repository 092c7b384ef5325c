#pragma once
// One prepared title as the matcher reads it, without owning it: each unit is a lowercased scalar
// with its top bit set where a word begins. Titles that are pure ASCII take one byte per scalar,
// the rest four, so a large list of titles costs little more than its text.
#include <cstddef>
#include <cstdint>

namespace kivo {

struct MatchTargetView {
    static constexpr std::uint8_t narrowWordStart = 0x80;
    static constexpr char32_t wideWordStart = 0x80000000;

    // Exactly one of the two is set, unless the title is empty.
    const std::uint8_t* narrow = nullptr;
    const char32_t* wide = nullptr;
    std::size_t length = 0;
    std::uint64_t bits = 0;  // the letter mask

    char32_t scalar(std::size_t i) const {
        return narrow ? char32_t{narrow[i] & 0x7Fu} : (wide[i] & ~wideWordStart);
    }
    bool startsWord(std::size_t i) const {
        return narrow ? (narrow[i] & narrowWordStart) != 0 : (wide[i] & wideWordStart) != 0;
    }
};

} // namespace kivo
