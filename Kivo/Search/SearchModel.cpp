// The query pipeline: from a typed text to the scope's search, the clipboard lookup and the
// question to the assistant, and what the model's parts ask of it.
#include "Kivo/Search/SearchModel.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "Platform/Text.h"

namespace kivo {

namespace {

constexpr int localHitLimit = 8;

} // namespace

void SearchModel::setQuery(std::string text) {
    // A Return that waits for the menus belongs to the query it was pressed over.
    if (runs_ && runs_->pendingQuery() != text) runs_->dropPendingRun();
    if (services_.telemetry && !text::trimmed(text).empty()) services_.telemetry->featureUsed(RowRunner::feature(scope_));
    // What a run said stays until the words change: running the same words again for a list
    // that was just refreshed must not wipe why the last run failed.
    if (text != query_) feedback_->newQuery();
    assign(query_, std::move(text), &SearchModel::queryChanged);
    requests_->cancel();
    files_->cancelSearch();
    results_->restart();
    const auto start = services_.clock.now();
    results_->setParsedQuery(ParameterParser::parse(query_));
    clipboard_->find(query_);
    if (scope_ == Scope::files) {
        files_->search(query_);
        return;
    }

    const Source* commands = source();
    if (!commands) return;
    const Source& current = *commands;
    results_->setLocalHits(current.index->search(query_, results_->parsedQuery(), rankingUsage(), localHitLimit),
                           services_.clock.now() - start);

    AssistantRequests::RankCallback rank;
    if (current.ranker)
        // Command ranking has no partial answers.
        rank = [ranker = current.ranker](const std::string& question, std::stop_token stop,
                                         const SemanticRanker::PartialHandler&) {
            return ranker->rank(question, OvixQuestions::minimumProbability, stop, {});
        };
    const std::string offReason = scope_ == Scope::menus && menus_->menuState().is<MenuState::Reading>()
                                      ? "reading the menus"
                                      : current.offReason;
    requests_->ask(query_, std::move(rank), offReason, OvixQuestions::debounce, false);
}

void SearchModel::setSearchText(const QString& value) {
    std::string text = value.toStdString();
    if (text == query_) return;
    // A space typed between the words of a file query starts no new search.
    if (scope_ == Scope::files && text::trimmed(text) == text::trimmed(query_)) {
        assign(query_, std::move(text), &SearchModel::queryChanged);
        return;
    }
    setQuery(std::move(text));
}

bool SearchModel::showsBanner() const {
    const auto& preferences = services_.preferences;
    return (scope_ == Scope::menus && menus_->menuState().is<MenuState::NeedsPermission>()) ||
           (scope_ == Scope::files && (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()));
}

void SearchModel::refreshUsageRanking() {
    const Source* current = source();
    if (!current) return;
    auto hits = current->index->search(query_, results_->parsedQuery(), rankingUsage(), localHitLimit);
    const auto stale = results_->isWaitingForAnswer() ? requests_->answers().staleAnswer(query_) : std::nullopt;
    results_->rerank(std::move(hits), stale);
}

void SearchModel::clearUsageHistory() {
    services_.usage.clear();
    refreshUsageRanking();
}

} // namespace kivo
