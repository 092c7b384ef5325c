#pragma once
// Many titles prepared for matching, packed back to back in a few flat arrays: a letter mask and a
// slot per title, then the units of every title (see MatchTargetView). One arena per index keeps
// the per-title cost near the length of the title and lets the search loop read masks alone.
#include "KivoCore/Matching/MatchTargetView.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kivo {

class MatchTargetArena {
public:
    // Room for `titles` titles of `units` scalars in all, so that filling the arena moves nothing.
    void reserve(std::size_t titles, std::size_t units);
    // Prepares `title` and returns its position.
    std::size_t add(std::string_view title);

    std::size_t size() const { return slots_.size(); }
    std::uint64_t bits(std::size_t i) const { return bits_[i]; }
    MatchTargetView operator[](std::size_t i) const;

    bool operator==(const MatchTargetArena&) const = default;

private:
    struct Slot {
        std::uint32_t offset;
        std::uint32_t length : 31;
        std::uint32_t wide : 1;

        bool operator==(const Slot&) const = default;
    };

    std::vector<std::uint64_t> bits_;
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> narrow_;
    std::vector<char32_t> wide_;
};

} // namespace kivo
