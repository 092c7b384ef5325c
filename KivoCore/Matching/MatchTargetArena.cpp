#include "KivoCore/Matching/MatchTargetArena.h"

#include "KivoCore/Matching/FuzzyMatcher.h"
#include "Platform/Text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kivo {
namespace {

// The colon ends a word like the separators do, so one test covers both.
template <typename Unit, Unit flag, typename Scalars>
std::uint64_t pack(const Scalars& scalars, std::vector<Unit>& out) {
    std::uint64_t bits = 0;
    bool previousEndedWord = true;
    for (const auto raw : scalars) {
        const auto c = static_cast<char32_t>(raw);
        const bool endsWord = FuzzyMatcher::detail::isSkippable(c);
        out.push_back(static_cast<Unit>(c | (previousEndedWord && !endsWord ? flag : Unit{0})));
        previousEndedWord = endsWord;
        bits |= FuzzyMatcher::bit(c);
    }
    return bits;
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
    slots_.reserve(titles);
    narrow_.reserve(units);
}

std::size_t MatchTargetArena::add(std::string_view title) {
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    Slot slot{};
    std::uint64_t bits = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    if (ascii) {
        begin = narrow_.size();
        bits = pack<std::uint8_t, MatchTargetView::narrowWordStart>(AsciiLower{title}, narrow_);
        end = narrow_.size();
    } else {
        begin = wide_.size();
        slot.wide = 1;
        bits = pack<char32_t, MatchTargetView::wideWordStart>(FuzzyMatcher::detail::lowercasedScalars(title), wide_);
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
    bits_.push_back(bits);
    slots_.push_back(slot);
    return slots_.size() - 1;
}

MatchTargetView MatchTargetArena::operator[](std::size_t i) const {
    const Slot slot = slots_[i];
    MatchTargetView view;
    view.length = slot.length;
    view.bits = bits_[i];
    if (slot.wide) view.wide = wide_.data() + slot.offset;
    else view.narrow = narrow_.data() + slot.offset;
    // An empty title still needs a non-null pointer so views know their encoding.
    if (!view.wide && !view.narrow) view.narrow = reinterpret_cast<const std::uint8_t*>("");
    return view;
}

} // namespace kivo
