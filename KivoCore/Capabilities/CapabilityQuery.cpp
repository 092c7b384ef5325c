/*
 * Builds a CapabilityQuery by splitting the remainder into words and dropping every "to". It then
 * prepares matcher forms of the joined words, and of each variant both joined and word by word.
 */
#include "KivoCore/Capabilities/CapabilityQuery.h"

#include "KivoCore/Capabilities/Capability.h"
#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>
#include <array>
#include <span>

namespace kivo {
namespace {

// Words people put in front of what they want changed; the capability names never start with them.
constexpr std::array<std::string_view, 6> verbs{"turn", "set", "switch", "toggle", "make", "change"};

std::string joined(std::span<const std::string> words) {
    std::string out;
    for (const std::string& word : words) out += word;
    return out;
}

} // namespace

CapabilityQuery::CapabilityQuery(std::string_view remainder) {
    std::vector<std::string> words = Capability::words(remainder);
    std::erase(words, "to");
    prepared = FuzzyMatcher::prepare(joined(words));

    // Only the first word is checked against the verbs, so "dark mode turn" keeps a single
    // variant. An empty remainder still gets one empty variant.
    const bool leadingVerb = !words.empty() && std::ranges::find(verbs, words.front()) != verbs.end();
    variants.push_back(words);
    if (leadingVerb) variants.emplace_back(words.begin() + 1, words.end());

    for (const auto& variant : variants) {
        variantForms.push_back(FuzzyMatcher::prepare(joined(variant)));
        auto& forms = variantWordForms.emplace_back();
        for (const std::string& word : variant) forms.push_back(FuzzyMatcher::prepare(word));
    }
}

} // namespace kivo
