// Asking the assistant about the query: cached and stale answers, the debounced request off the
// main thread, partial answers and failures. Every write back checks that the request is current.
#include "Kivo/Search/SearchModel.h"

#include "KivoCore/Commands/WebSearch.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <QPointer>

namespace kivo {

void SearchModel::askOvix(const std::string& text, RankCallback rank, const std::string& offReason,
                          Seconds debounce, bool keepsRowsOnFailure) {
    // Values typed for an action are not words of the question.
    const bool actionWithValues = !local_.empty() &&
                                  local_.front().command.target().getIf<Command::Target::Definition>() &&
                                  !parsed_.values.empty();
    const std::string& question = actionWithValues ? parsed_.remainder : text;

    if (!rank) {
        keepingSelection([&] {
            setOvix(OvixState::off(offReason));
            setResultRows(merged(std::nullopt, false));
        });
        return;
    }
    const bool bang = scope_ == Scope::commands && WebSearch::bang(query_);
    const std::optional<int> bestLocalScore = local_.empty() ? std::nullopt : std::optional<int>(local_.front().score);
    if (bang || !OvixQuestions::shouldAsk(question, bestLocalScore)) {
        keepingSelection([&] {
            setOvix(OvixState::idle());
            setResultRows(merged(std::nullopt, false));
        });
        return;
    }

    const auto scope = requestScope();
    if (auto cached = answers_.answer(text, scope)) {
        keepingSelection([&] {
            setOvix(OvixState::answered(*cached, true));
            setResultRows(merged(cached, false));
        });
        return;
    }
    // The last answer stays on screen while the text still extends what it answered.
    const auto stale = answers_.staleAnswer(text);
    keepingSelection([&] {
        setOvix(OvixState::waiting());
        setResultRows(merged(stale, true));
    });

    std::stop_source stop;
    semanticTask_ = SemanticTask{stop, {}, {}};
    QPointer<SearchModel> self(this);
    semanticTask_.timer = services_.scheduler.schedule(
        debounce, [self, stop, text, rank = std::move(rank), scope, keepsRowsOnFailure] {
            if (!self || stop.stop_requested()) return;
            self->sendRequest(stop, text, rank, scope, keepsRowsOnFailure);
        });
}

void SearchModel::sendRequest(std::stop_source stop, const std::string& text, RankCallback rank,
                              const OvixQuestions::Scope& scope, bool keepsRowsOnFailure) {
    QPointer<SearchModel> self(this);
    MainQueue& main = services_.main;
    const std::stop_token token = stop.get_token();
    PartialHandler onPartial = [self, &main, text, scope, token](const SemanticResult& partial) {
        main.post([self, partial, text, scope, token] {
            if (self) self->applyPartial(partial, text, scope, token);
        });
    };
    semanticTask_.work = services_.executor.run(
        TaskPriority::userInitiated,
        [self, &main, token, text, rank = std::move(rank), onPartial = std::move(onPartial), scope,
         keepsRowsOnFailure](std::stop_token) {
            try {
                SemanticResult result = rank(text, token, onPartial);
                main.post([self, token, result = std::move(result), scope] {
                    if (self && !token.stop_requested()) self->finishRequest(result, scope);
                });
            } catch (const CancellationError&) {
            } catch (const std::exception& error) {
                main.post([self, token, message = std::string(error.what()), keepsRowsOnFailure] {
                    if (self && !token.stop_requested()) self->failRequest(message, keepsRowsOnFailure);
                });
            }
        });
}

void SearchModel::finishRequest(const SemanticResult& result, const OvixQuestions::Scope& scope) {
    answers_.store(result, scope);
    apply(result, true);
}

void SearchModel::failRequest(const std::string& message, bool keepsRowsOnFailure) {
    services_.ovixLog.error("No answer: %{private}s", message);
    if (keepsRowsOnFailure) {
        setOvix(OvixState::failed(message));
        return;
    }
    // The failed query's stale answer must not come back on the next keystroke.
    answers_.forgetLast();
    keepingSelection([&] {
        setOvix(OvixState::failed(message));
        setResultRows(merged(std::nullopt, false));
    });
}

void SearchModel::applyPartial(const SemanticResult& partial, const std::string& text,
                               const OvixQuestions::Scope& scope, std::stop_token stop) {
    const std::string current = scope_ == Scope::files ? text::trimmed(query_) : query_;
    if (stop.stop_requested()) return;
    if (current != text) return;
    // Catches a scope switch and, in the Menus scope, another front app.
    if (requestScope() != scope) return;
    apply(partial, false);
}

void SearchModel::cancelSemanticTask() {
    semanticTask_.stop.request_stop();
    if (semanticTask_.timer) services_.scheduler.cancel(semanticTask_.timer);
    semanticTask_.work.cancel();
}

} // namespace kivo
