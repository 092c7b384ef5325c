#include "KivoCore/Capabilities/CapabilityTarget.h"

#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>

namespace kivo {
namespace {

// Only prefix matches count here (a title needs more than 820, the name 800 or more), and every
// score of 800 and above comes from the prefix rules, so the cheaper strong score is exact.
std::optional<int> candidateScore(const CapabilityTarget::Form& candidate, MatchTargetView title, MatchTargetView term,
                                  std::size_t appLength) {
    // Only a query that reaches past the app name may rank by the title, so typing an app's name
    // does not list every capability of that app.
    if (candidate.text.size() > appLength && (candidate.bits & ~title.bits) == 0) {
        if (auto raw = FuzzyMatcher::strongScore(candidate.text, title); raw && *raw > 820) return raw;
    }
    if ((candidate.bits & ~term.bits) != 0) return std::nullopt;
    const std::optional<int> s = FuzzyMatcher::strongScore(candidate.text, term);
    if (!s) return std::nullopt;
    if (*s >= 1000) return CapabilityTarget::bestNameScore;
    if (*s >= 821) return 802;
    return 800;
}

} // namespace

CapabilityTarget::ChoiceWords CapabilityTarget::choiceWordsOf(const Capability& capability) {
    ChoiceWords out;
    if (!capability.value()) return out;
    if (const auto* enumeration = capability.value()->getIf<Capability::Value::Enumeration>()) {
        for (const auto& enumerator : enumeration->enumerators) {
            for (std::string& word : Capability::words(enumerator.name)) out.insert(std::move(word));
        }
    }
    return out;
}

CapabilityTarget::CapabilityTarget(MatchTarget term, std::size_t appLength, ChoiceWords choiceWords)
    : term(std::move(term)), appLength(appLength), choiceWords(std::move(choiceWords)) {}

CapabilityTarget::CapabilityTarget(const Capability& capability)
    : CapabilityTarget(MatchTarget(capability.name()), FuzzyMatcher::prepare(capability.app().name).size(),
                       choiceWordsOf(capability)) {}

std::vector<CapabilityTarget::Form> CapabilityTarget::forms(const CapabilityQuery& query,
                                                            const ChoiceWords& choiceWords) {
    std::vector<Form> out;
    const auto add = [&](std::u32string text) {
        if (text.empty() || std::ranges::any_of(out, [&](const Form& f) { return f.text == text; })) return;
        const std::uint64_t bits = FuzzyMatcher::bits(text);
        out.push_back({std::move(text), bits});
    };
    add(query.prepared);
    for (std::size_t v = 0; v < query.variants.size(); ++v) {
        const auto& words = query.variants[v];
        const bool dropsAny =
            !choiceWords.empty() && std::ranges::any_of(words, [&](const std::string& w) { return choiceWords.contains(w); });
        std::u32string form;
        if (!dropsAny) {
            form = query.variantForms[v];
        } else {
            // The words are already lower case without spaces, so joining their prepared forms
            // equals preparing the joined text.
            for (std::size_t w = 0; w < words.size(); ++w) {
                if (!choiceWords.contains(words[w])) form += query.variantWordForms[v][w];
            }
        }
        if (form.size() >= CapabilityTarget::minimumFormLength) add(std::move(form));
    }
    return out;
}

std::uint64_t CapabilityTarget::leadingBits(const CapabilityQuery& query) {
    // A reading is the whole query, a variant, or a variant without some of its words, so it
    // begins where one of those begins.
    std::uint64_t mask = 0;
    const auto add = [&](std::u32string_view text) {
        if (!text.empty()) mask |= FuzzyMatcher::bit(text.front());
    };
    add(query.prepared);
    for (const auto& form : query.variantForms) add(form);
    for (const auto& words : query.variantWordForms)
        for (const auto& word : words) add(word);
    return mask;
}

std::optional<int> CapabilityTarget::score(std::span<const Form> forms, MatchTargetView title, MatchTargetView term,
                                           std::size_t appLength) {
    std::optional<int> best;
    for (const Form& form : forms) {
        if (auto s = candidateScore(form, title, term, appLength); s && (!best || *s > *best)) best = s;
    }
    return best;
}

std::optional<int> CapabilityTarget::score(const CapabilityQuery& query, const MatchTarget& title) const {
    return score(forms(query, choiceWords), title, term, appLength);
}

} // namespace kivo
