#include "Kivo/Search/AssistantRequests.h"

#include "Kivo/Search/SearchModel.h"
#include "KivoCore/Commands/WebSearch.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <QPointer>

namespace kivo {

AssistantRequests::AssistantRequests(SearchModel& model) : model_(model) {}

void AssistantRequests::ask(const std::string& text, RankCallback rank, const std::string& offReason,
                            Seconds debounce, bool keepsRowsOnFailure) {
    SearchModel& model = model_;
    // Values typed for an action are not words of the question.
    const bool actionWithValues = !model.local_.empty() &&
                                  model.local_.front().command.target().getIf<Command::Target::Definition>() &&
                                  !model.parsed_.values.empty();
    const std::string& question = actionWithValues ? model.parsed_.remainder : text;

    if (!rank) {
        model.keepingSelection([&] {
            model.setOvix(OvixState::off(offReason));
            model.setResultRows(model.merged(std::nullopt, false));
        });
        return;
    }
    const bool bang = model.scope_ == SearchModel::Scope::commands && WebSearch::bang(model.query_);
    const std::optional<int> bestLocalScore =
        model.local_.empty() ? std::nullopt : std::optional<int>(model.local_.front().score);
    if (bang || !OvixQuestions::shouldAsk(question, bestLocalScore)) {
        model.keepingSelection([&] {
            model.setOvix(OvixState::idle());
            model.setResultRows(model.merged(std::nullopt, false));
        });
        return;
    }

    const auto scope = model.requestScope();
    if (auto cached = model.answers_.answer(text, scope)) {
        model.keepingSelection([&] {
            model.setOvix(OvixState::answered(*cached, true));
            model.setResultRows(model.merged(cached, false));
        });
        return;
    }
    // The last answer stays on screen while the text still extends what it answered.
    const auto stale = model.answers_.staleAnswer(text);
    model.keepingSelection([&] {
        model.setOvix(OvixState::waiting());
        model.setResultRows(model.merged(stale, true));
    });

    std::stop_source stop;
    task_ = Task{stop, {}, {}};
    QPointer<SearchModel> self(&model);
    task_.timer = model.services_.scheduler.schedule(
        debounce, [self, stop, text, rank = std::move(rank), scope, keepsRowsOnFailure] {
            if (!self || stop.stop_requested()) return;
            self->requests_->send(stop, text, rank, scope, keepsRowsOnFailure);
        });
}

void AssistantRequests::send(std::stop_source stop, const std::string& text, RankCallback rank,
                             const OvixQuestions::Scope& scope, bool keepsRowsOnFailure) {
    QPointer<SearchModel> self(&model_);
    MainQueue& main = model_.services_.main;
    const std::stop_token token = stop.get_token();
    PartialHandler onPartial = [self, &main, text, scope, token](const SemanticResult& partial) {
        main.post([self, partial, text, scope, token] {
            if (self) self->requests_->applyPartial(partial, text, scope, token);
        });
    };
    task_.work = model_.services_.executor.run(
        TaskPriority::userInitiated,
        [self, &main, token, text, rank = std::move(rank), onPartial = std::move(onPartial), scope,
         keepsRowsOnFailure](std::stop_token) {
            try {
                SemanticResult result = rank(text, token, onPartial);
                main.post([self, token, result = std::move(result), scope] {
                    if (self && !token.stop_requested()) self->requests_->finish(result, scope);
                });
            } catch (const CancellationError&) {
            } catch (const std::exception& error) {
                main.post([self, token, message = std::string(error.what()), keepsRowsOnFailure] {
                    if (self && !token.stop_requested()) self->requests_->fail(message, keepsRowsOnFailure);
                });
            }
        });
}

void AssistantRequests::finish(const SemanticResult& result, const OvixQuestions::Scope& scope) {
    model_.answers_.store(result, scope);
    model_.apply(result, true);
}

void AssistantRequests::fail(const std::string& message, bool keepsRowsOnFailure) {
    SearchModel& model = model_;
    model.services_.ovixLog.error("No answer: %{private}s", message);
    if (keepsRowsOnFailure) {
        model.setOvix(OvixState::failed(message));
        return;
    }
    // The failed query's stale answer must not come back on the next keystroke.
    model.answers_.forgetLast();
    model.keepingSelection([&] {
        model.setOvix(OvixState::failed(message));
        model.setResultRows(model.merged(std::nullopt, false));
    });
}

void AssistantRequests::applyPartial(const SemanticResult& partial, const std::string& text,
                                     const OvixQuestions::Scope& scope, std::stop_token stop) {
    const std::string current = model_.scope_ == SearchModel::Scope::files ? text::trimmed(model_.query_) : model_.query_;
    if (stop.stop_requested()) return;
    if (current != text) return;
    // Catches a scope switch and, in the Menus scope, another front app.
    if (model_.requestScope() != scope) return;
    model_.apply(partial, false);
}

void AssistantRequests::cancel() {
    task_.stop.request_stop();
    if (task_.timer) model_.services_.scheduler.cancel(task_.timer);
    task_.work.cancel();
}

} // namespace kivo
