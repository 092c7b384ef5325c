/*
 * Keeps SemanticResults in `answers_` under a key of scope plus normalised query (trimmed of
 * spaces and tabs, lowercased, NFC), and keeps the latest stored result in `last_` separately.
 * `answer` needs an exact key match. `staleAnswer` ignores scope and returns `last_` while the new
 * query extends the last one by whole characters. `forgetLast`, `removeAnswers` and `removeAll`
 * clear one part or both.
 */
#include "KivoCore/Assistant/AnswerCache.h"

#include "Platform/Hash.h"
#include "Platform/Text.h"

#include <algorithm>
#include <vector>

namespace kivo {

namespace {

// Composed form too, so that the same text typed precomposed or decomposed is one query.
std::string normalised(std::string_view query) {
    return text::nfc(text::lowercased(OvixQuestions::trimmedOfSpacesAndTabs(query)));
}

// By whole characters: "e" does not begin "e" followed by a combining accent.
bool beginsWith(std::string_view text, std::string_view prefix) {
    // Example: "caf" begins "café" because 3 ≤ 4 clusters and the first three are equal; "cafe"
    // does not, because its fourth cluster differs.
    const auto characters = text::graphemes(text);
    const auto prefixCharacters = text::graphemes(prefix);
    return prefixCharacters.size() <= characters.size() &&
           std::equal(prefixCharacters.begin(), prefixCharacters.end(), characters.begin());
}

} // namespace

// Both fields are folded in, matching the defaulted equality that compares both.
std::size_t AnswerCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = 0;
    hashAppend(seed, key.scope);
    hashAppend(seed, key.query);
    return seed;
}

std::optional<SemanticResult> AnswerCache::answer(std::string_view query, const OvixQuestions::Scope& scope) const {
    auto found = answers_.find(Key{scope, normalised(query)});
    if (found == answers_.end()) return std::nullopt;
    return found->second;
}

std::optional<SemanticResult> AnswerCache::staleAnswer(std::string_view query) const {
    if (!last_) return std::nullopt;
    // Both sides are normalised, so case, edge spaces or composition alone never end staleness.
    if (!beginsWith(normalised(query), normalised(last_->query))) return std::nullopt;
    return last_;
}

void AnswerCache::store(SemanticResult result, const OvixQuestions::Scope& scope) {
    Key key{scope, normalised(result.query)};
    // Asking the same query again in the same scope replaces the earlier answer.
    answers_.insert_or_assign(std::move(key), result);
    last_ = std::move(result);
}

void AnswerCache::forgetLast() { last_.reset(); }

void AnswerCache::removeAnswers() { answers_.clear(); }

void AnswerCache::removeAll() {
    answers_.clear();
    last_.reset();
}

} // namespace kivo
