#pragma once
// What the parts of the search model (its scopes, the assistant's questions, the clipboard row,
// the scope switching) may ask of the query pipeline that owns them. Each part is handed this
// view rather than the model, so none of them reaches the pipeline's state.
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

class SearchHost {
public:
    using Scope = KivoPreferences::Scope;
    // Asks about a question text (on a worker thread) and may report partial answers first.
    using RankCallback = std::function<SemanticResult(const std::string& query, std::stop_token stop,
                                                      const SemanticRanker::PartialHandler& onPartial)>;

    virtual const std::string& query() const = 0;
    virtual Scope scope() const = 0;
    // The typed values of the query on screen and the local hits for it, best first.
    virtual const ParsedQuery& parsedQuery() const = 0;
    virtual const std::vector<LocalHit>& localHits() const = 0;
    // The assistant client of the last reload; none without one.
    virtual const std::shared_ptr<const AssistantClient>& assistant() const = 0;
    virtual AnswerCache& answers() = 0;
    // The assistant's request scope for the scope on screen.
    virtual OvixQuestions::Scope requestScope() const = 0;
    virtual SearchSource makeSource(const OvixQuestions::Scope& scope,
                                    std::shared_ptr<const CommandIndex> index) const = 0;

    // The single entry for a new query text (the one on screen to search it again).
    virtual void setQuery(std::string text) = 0;
    // Shows the rows merged from the local hits and `answer` with the assistant's `state`,
    // keeping the row the user chose selected. Hits are replaced when given.
    virtual void show(OvixState state, const std::optional<SemanticResult>& answer, bool isStale) = 0;
    virtual void showHits(std::vector<LocalHit> hits, std::optional<OvixState> state) = 0;
    // The answer so far (or the whole one) for the query on screen.
    virtual void apply(const SemanticResult& result, bool complete) = 0;
    // No hits, no rows, no time; the assistant's `state` beside them.
    virtual void clear(OvixState state) = 0;
    virtual void setOvix(OvixState state) = 0;
    virtual void setLocalTime(Clock::Duration took) = 0;
    virtual void ask(const std::string& text, RankCallback rank, const std::string& offReason, Seconds debounce,
                     bool keepsRowsOnFailure) = 0;
    virtual void cancelQuestion() = 0;

    virtual void setClipboardRow(std::optional<ResultRow> row) = 0;
    // Drops the pending end of a copied marker; a new paste or copy shows its outcome while the
    // returned token is not stopped.
    virtual std::stop_token restartCopyFeedback() = 0;
    // Marks the row `rowID` copied (none: no row) until `feedback` stops or the marker's time is up.
    virtual void showCopied(std::optional<std::string> rowID, bool pathOnly, std::stop_token feedback) = 0;
    virtual void showClipboardError(std::optional<std::string> message) = 0;
    // Whether the scope on screen shows a banner in place of results.
    virtual bool showsBanner() const = 0;

protected:
    ~SearchHost() = default;
};

} // namespace kivo
