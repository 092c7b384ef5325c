#pragma once
// A single title prepared once for fuzzy matching: its lowercased scalars, where each word begins,
// and the letter mask that lets the matcher reject it without scanning. Lists of titles use
// MatchTargetArena instead, which packs them without an allocation per title.
#include "KivoCore/Matching/MatchTargetArena.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class MatchTarget {
public:
    MatchTarget() : MatchTarget(std::string_view()) {}
    explicit MatchTarget(std::string_view title) { arena_.add(title); }

    // The matcher reads either form.
    operator MatchTargetView() const { return arena_[0]; }

    std::u32string scalars() const;
    // One flag per scalar: 1 where a word begins.
    std::vector<std::uint8_t> wordStart() const;
    std::uint64_t bits() const { return arena_.bits(0); }

    bool operator==(const MatchTarget&) const = default;

private:
    MatchTargetArena arena_;
};

} // namespace kivo
