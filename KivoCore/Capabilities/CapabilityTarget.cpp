#include "KivoCore/Capabilities/CapabilityTarget.h"

#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>
#include <array>

namespace kivo {
namespace {

std::set<std::string, std::less<>> choiceWordsOf(const Capability& capability) {
    std::set<std::string, std::less<>> out;
    if (!capability.value()) return out;
    if (const auto* enumeration = capability.value()->getIf<Capability::Value::Enumeration>()) {
        for (const auto& enumerator : enumeration->enumerators) {
            for (std::string& word : Capability::words(enumerator.name)) out.insert(std::move(word));
        }
    }
    return out;
}

// Candidates shorter than this are too vague to name a capability once choice words are gone.
constexpr std::size_t minimumFormLength = 3;

} // namespace

CapabilityTarget::CapabilityTarget(MatchTarget term, std::size_t appLength,
                                   std::set<std::string, std::less<>> choiceWords)
    : term(std::move(term)), appLength(appLength), choiceWords(std::move(choiceWords)) {}

CapabilityTarget::CapabilityTarget(const Capability& capability)
    : CapabilityTarget(MatchTarget(capability.name()), FuzzyMatcher::prepare(capability.app().name).size(),
                       choiceWordsOf(capability)) {}

std::optional<int> CapabilityTarget::candidateScore(std::u32string_view candidate, const MatchTarget& title) const {
    // Only a query that reaches past the app name may rank by the title, so typing an app's name
    // does not list every capability of that app.
    if (candidate.size() > appLength) {
        if (auto raw = FuzzyMatcher::score(candidate, title); raw && *raw > 820) return raw;
    }
    const std::optional<int> s = FuzzyMatcher::score(candidate, term);
    if (!s || *s < FuzzyMatcher::strongMatch) return std::nullopt;
    if (*s >= 1000) return 805;
    if (*s >= 821) return 802;
    return 800;
}

std::optional<int> CapabilityTarget::score(const CapabilityQuery& query, const MatchTarget& title) const {
    std::optional<int> best;
    const auto consider = [&](std::u32string_view candidate) {
        if (candidate.empty()) return;
        if (auto s = candidateScore(candidate, title); s && (!best || *s > *best)) best = s;
    };
    const auto considerForm = [&](std::u32string_view form) {
        if (form.size() >= minimumFormLength && form != std::u32string_view(query.prepared)) consider(form);
    };

    consider(query.prepared);
    for (std::size_t v = 0; v < query.variants.size(); ++v) {
        const auto& words = query.variants[v];
        const bool dropsAny = std::ranges::any_of(words, [&](const std::string& w) { return choiceWords.contains(w); });
        if (!dropsAny) {
            considerForm(query.variantForms[v]);
            continue;
        }
        // The words are already lower case without spaces, so joining their prepared forms equals
        // preparing the joined text. A stack buffer keeps this off the heap for any sensible query.
        std::array<char32_t, 256> buffer;
        std::u32string spill;
        bool spilled = false;
        std::size_t length = 0;
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (choiceWords.contains(words[w])) continue;
            const std::u32string& part = query.variantWordForms[v][w];
            if (!spilled && length + part.size() > buffer.size()) {
                spill.assign(buffer.data(), length);
                spilled = true;
            }
            if (spilled) spill += part;
            else std::ranges::copy(part, buffer.begin() + static_cast<std::ptrdiff_t>(length));
            length += part.size();
        }
        considerForm(spilled ? std::u32string_view(spill) : std::u32string_view(buffer.data(), length));
    }
    return best;
}

} // namespace kivo
