#pragma once
// What the parts of the search model (its scopes, the assistant's questions, the clipboard row,
// the scope switching, the shown results, the row runner) may ask of the query pipeline that owns
// them. Each part is handed this view rather than the model, so none of them reaches the
// pipeline's state.
#include "Kivo/Search/OvixState.h"
#include "Kivo/Search/SearchSource.h"
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Assistant/AnswerCache.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/ResultRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "Platform/Clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class AssistantRequests;
class SearchResults;

class SearchHost {
public:
    using Scope = KivoPreferences::Scope;
    // Asks about a question text (on a worker thread) and may report partial answers first.
    using RankCallback = std::function<SemanticResult(const std::string& query, std::stop_token stop,
                                                      const SemanticRanker::PartialHandler& onPartial)>;

    virtual const std::string& query() const = 0;
    virtual Scope scope() const = 0;
    // What the launcher shows for the query on screen: the hits, the rows merged from them and
    // the assistant's answer, the assistant's state and the selection.
    virtual SearchResults& results() = 0;
    // The assistant's client, its answers and the question under way.
    virtual AssistantRequests& questions() = 0;
    // The assistant's request scope for the scope on screen.
    virtual OvixQuestions::Scope requestScope() const = 0;
    virtual SearchSource makeSource(const OvixQuestions::Scope& scope,
                                    std::shared_ptr<const CommandIndex> index) const = 0;

    // The single entry for a new query text (the one on screen to search it again).
    virtual void setQuery(std::string text) = 0;
    // Whether the scope on screen shows a banner in place of results.
    virtual bool showsBanner() const = 0;

protected:
    ~SearchHost() = default;
};

} // namespace kivo
