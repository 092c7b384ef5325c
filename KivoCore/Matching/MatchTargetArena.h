#pragma once
// Many titles prepared for matching, packed back to back in a few flat arrays: two letter masks and
// a slot per title, then the units of every title (see MatchTargetView). One arena per index keeps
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
    // The letter mask of the scalars that begin a word: a prefix match needs the query's first.
    std::uint64_t wordStartBits(std::size_t i) const { return starts_[i]; }
    MatchTargetView operator[](std::size_t i) const {
        const Slot slot = slots_[i];
        MatchTargetView view;
        view.length = slot.length;
        view.bits = bits_[i];
        // An empty title still points somewhere, so that a view tells its width by its pointer.
        if (slot.wide) view.wide = wide_.data() + slot.offset;
        else view.narrow = slot.length ? narrow_.data() + slot.offset : &empty;
        return view;
    }

    bool operator==(const MatchTargetArena&) const = default;

private:
    static constexpr std::uint8_t empty = 0;

    struct Slot {
        std::uint32_t offset;
        std::uint32_t length : 31;
        std::uint32_t wide : 1;

        bool operator==(const Slot&) const = default;
    };

    std::vector<std::uint64_t> bits_;
    std::vector<std::uint64_t> starts_;
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> narrow_;
    std::vector<char32_t> wide_;
};

} // namespace kivo
