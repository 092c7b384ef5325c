#pragma once
// The words of a query prepared once per search for matching capability commands: the filler
// "to" dropped, and a reading without a leading verb ("turn dark mode" also tries "dark mode").
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct CapabilityQuery {
    // All remaining words in the matcher's query form, joined without separators.
    std::u32string prepared;
    // The words themselves and, when the first word is a verb, the words without it.
    std::vector<std::vector<std::string>> variants;
    // The query form of each variant joined without separators, in the order of `variants`.
    std::vector<std::u32string> variantForms;
    // The query form of each word of each variant, so a target can drop its choice words from a
    // variant without preparing text again for every entry of the index.
    std::vector<std::vector<std::u32string>> variantWordForms;

    // `remainder` is the query text left after the typed values were read out of it.
    explicit CapabilityQuery(std::string_view remainder);

    friend bool operator==(const CapabilityQuery&, const CapabilityQuery&) = default;
};

} // namespace kivo
