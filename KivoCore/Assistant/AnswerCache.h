#pragma once
// The assistant's answers since the cache was last cleared, by request scope and query, so a
// query asked again is answered at once; and the latest answer, shown stale while a longer
// query waits. A plain value of the launcher model: no locking.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Assistant/SemanticResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kivo {

class AnswerCache {
public:
    AnswerCache() = default;

    std::optional<SemanticResult> answer(std::string_view query, const OvixQuestions::Scope& scope) const;
    // The last answer while the query still begins with the query it answered, in any scope.
    std::optional<SemanticResult> staleAnswer(std::string_view query) const;
    // Keyed by the result's own query, which callers set to the query they asked.
    void store(SemanticResult result, const OvixQuestions::Scope& scope);
    void forgetLast();
    void removeAnswers();
    void removeAll();

    friend bool operator==(const AnswerCache&, const AnswerCache&) = default;

private:
    struct Key {
        OvixQuestions::Scope scope;
        std::string query;  // normalised
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, SemanticResult, KeyHash> answers_;
    std::optional<SemanticResult> last_;
};

} // namespace kivo
