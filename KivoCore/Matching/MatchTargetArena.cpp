#include "KivoCore/Matching/MatchTargetArena.h"

#include "KivoCore/Matching/FuzzyMatcher.h"
#include "Platform/Text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kivo {
namespace {

// The colon ends a word like the separators do, so one test covers both.
struct Masks {
    std::uint64_t bits = 0;
    std::uint64_t starts = 0;
};

template <typename Unit, Unit flag, typename Scalars>
Masks pack(const Scalars& scalars, std::vector<Unit>& out) {
    Masks masks;
    bool previousEndedWord = true;
    for (const auto raw : scalars) {
        const auto c = static_cast<char32_t>(raw);
        const bool endsWord = FuzzyMatcher::detail::isSkippable(c);
        const bool startsWord = previousEndedWord && !endsWord;
        out.push_back(static_cast<Unit>(c | (startsWord ? flag : Unit{0})));
        previousEndedWord = endsWord;
        masks.bits |= FuzzyMatcher::bit(c);
        if (startsWord) masks.starts |= FuzzyMatcher::bit(c);
    }
    return masks;
}

// The full lowercase mapping changes nothing in ASCII but A-Z, so titles that are pure ASCII
// (nearly all of them) skip the ICU round trip; the result is the same either way.
struct AsciiLower {
    std::string_view text;
    struct Iterator {
        const char* at;
        char32_t operator*() const {
            const auto c = static_cast<char32_t>(static_cast<unsigned char>(*at));
            return c + (c - U'A' < 26 ? 32 : 0);
        }
        Iterator& operator++() { ++at; return *this; }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {text.data()}; }
    Iterator end() const { return {text.data() + text.size()}; }
};

} // namespace

void MatchTargetArena::reserve(std::size_t titles, std::size_t units) {
    bits_.reserve(titles);
    starts_.reserve(titles);
    slots_.reserve(titles);
    narrow_.reserve(units);
}

std::size_t MatchTargetArena::add(std::string_view title) {
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    Slot slot{};
    Masks masks;
    std::size_t begin = 0;
    std::size_t end = 0;
    if (ascii) {
        begin = narrow_.size();
        masks = pack<std::uint8_t, MatchTargetView::narrowWordStart>(AsciiLower{title}, narrow_);
        end = narrow_.size();
    } else {
        begin = wide_.size();
        slot.wide = 1;
        masks = pack<char32_t, MatchTargetView::wideWordStart>(FuzzyMatcher::detail::lowercasedScalars(title), wide_);
        end = wide_.size();
    }
    // Offsets are 32-bit to keep slots small: gigabytes of titles are far beyond any launcher's list.
    if (end > std::numeric_limits<std::uint32_t>::max() || end - begin > 0x7FFFFFFF) {
        if (ascii) narrow_.resize(begin);
        else wide_.resize(begin);
        throw std::length_error("too many titles to prepare for matching");
    }
    slot.offset = static_cast<std::uint32_t>(begin);
    slot.length = static_cast<std::uint32_t>(end - begin) & 0x7FFFFFFF;
    bits_.push_back(masks.bits);
    starts_.push_back(masks.starts);
    slots_.push_back(slot);
    return slots_.size() - 1;
}

} // namespace kivo
