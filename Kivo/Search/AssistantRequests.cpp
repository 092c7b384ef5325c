/*
 * Runs the search model's assistant questions. ask shows the immediate state and schedules send
 * after the debounce. send runs the rank callback on the executor and posts partial and final
 * results back to the main queue. There applyPartial, finish and fail update the results. Each
 * posted step checks alive_ and the request's stop token, so cancel or destruction silences a
 * request already in flight.
 */
#include "Kivo/Search/AssistantRequests.h"

#include "Kivo/Search/SearchResults.h"
#include "KivoCore/Commands/WebSearch.h"
#include "Platform/CancellationError.h"
#include "Platform/HttpError.h"
#include "Platform/Text.h"

namespace kivo {

AssistantRequests::AssistantRequests(SearchHost& host, Services services)
    : host_(host), services_(std::move(services)) {}

void AssistantRequests::ask(const std::string& text, RankCallback rank, const std::string& offReason,
                            Seconds debounce, bool keepsRowsOnFailure) {
    const auto& local = host_.results().localHits();
    const ParsedQuery& parsed = host_.results().parsedQuery();
    // Values typed for an action are not words of the question.
    const bool actionWithValues = !local.empty() &&
                                  local.front().command.target().getIf<Command::Target::Definition>() &&
                                  !parsed.values.empty();
    const std::string& question = actionWithValues ? parsed.remainder : text;

    if (!rank) return host_.results().show(OvixState::off(offReason), std::nullopt, false);
    const bool bang = host_.scope() == SearchHost::Scope::commands && WebSearch::bang(host_.query());
    const std::optional<int> bestLocalScore = local.empty() ? std::nullopt : std::optional<int>(local.front().score);
    if (bang || !OvixQuestions::shouldAsk(question, bestLocalScore))
        return host_.results().show(OvixState::idle(), std::nullopt, false);

    const auto scope = host_.requestScope();
    // A cached answer for the same text and scope is shown without any request.
    if (auto cached = answers_.answer(text, scope)) return host_.results().show(OvixState::answered(*cached, true), cached, false);
    // The last answer stays on screen while the text still extends what it answered.
    host_.results().show(OvixState::waiting(), answers_.staleAnswer(text), true);

    std::stop_source stop;
    // The new task replaces the stored stop source, timer and work handle; cancel acts on
    // whichever was stored last.
    task_ = Task{stop, {}, {}};
    task_.timer = services_.scheduler.schedule(
        debounce, [this, alive = std::weak_ptr(alive_), stop, text, rank = std::move(rank), scope, keepsRowsOnFailure] {
            // The weak pointer is checked before `this` is used, so a timer that fires after the
            // object is gone does nothing.
            if (alive.expired() || stop.stop_requested()) return;
            send(stop, text, rank, scope, keepsRowsOnFailure);
        });
}

void AssistantRequests::send(std::stop_source stop, const std::string& text, RankCallback rank,
                             const OvixQuestions::Scope& scope, bool keepsRowsOnFailure) {
    const std::weak_ptr<const bool> alive = alive_;
    MainQueue& main = services_.main;
    const std::stop_token token = stop.get_token();
    // Partials arrive on the executor's thread and are only applied once posted to the main queue.
    PartialHandler onPartial = [this, alive, &main, text, scope, token](const SemanticResult& partial) {
        main.post([this, alive, partial, text, scope, token] {
            if (!alive.expired()) applyPartial(partial, text, scope, token);
        });
    };
    task_.work = services_.executor.run(
        TaskPriority::userInitiated,
        [this, alive, &main, token, text, rank = std::move(rank), onPartial = std::move(onPartial), scope,
         keepsRowsOnFailure](std::stop_token) {
            try {
                SemanticResult result = rank(text, token, onPartial);
                main.post([this, alive, token, result = std::move(result), scope] {
                    if (!alive.expired() && !token.stop_requested()) finish(result, scope);
                });
            } catch (const CancellationError&) {
            } catch (const std::exception& error) {
                main.post([this, alive, token, message = failureText(error), keepsRowsOnFailure] {
                    if (!alive.expired() && !token.stop_requested()) fail(message, keepsRowsOnFailure);
                });
            }
        });
}

std::string AssistantRequests::failureText(const std::exception& error) {
    // The transport speaks of "the server"; the user knows it as the assistant.
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        // Timeouts and network failures get fixed wording; any other error, including other HTTP
        // kinds, shows its what() text.
        if (http->kind() == HttpError::Kind::timedOut) return std::string(noAnswerText);
        if (http->kind() == HttpError::Kind::network) return std::string(unreachableText);
    }
    return error.what();
}

void AssistantRequests::finish(const SemanticResult& result, const OvixQuestions::Scope& scope) {
    // The final result is stored before it is applied, so a later ask for the same text and scope
    // is answered from the cache.
    answers_.store(result, scope);
    host_.results().apply(result, true);
}

void AssistantRequests::fail(const std::string& message, bool keepsRowsOnFailure) {
    services_.log.error("No answer: %{private}s", message);
    // With keepsRowsOnFailure only the assistant state changes, and the last answer stays
    // remembered.
    if (keepsRowsOnFailure) return host_.results().setOvix(OvixState::failed(message));
    // The failed query's stale answer must not come back on the next keystroke.
    answers_.forgetLast();
    host_.results().show(OvixState::failed(message), std::nullopt, false);
}

void AssistantRequests::applyPartial(const SemanticResult& partial, const std::string& text,
                                     const OvixQuestions::Scope& scope, std::stop_token stop) {
    // The live query is trimmed before comparing in the files scope; in other scopes it must match
    // the requested text exactly.
    const std::string current =
        host_.scope() == SearchHost::Scope::files ? text::trimmed(host_.query()) : host_.query();
    if (stop.stop_requested()) return;
    if (current != text) return;
    // Catches a scope switch and, in the Menus scope, another front app.
    if (host_.requestScope() != scope) return;
    host_.results().apply(partial, false);
}

void AssistantRequests::cancel() {
    // Stopping the source reaches every stage: the timer callback, the ranker through its token,
    // and each posted result check it.
    task_.stop.request_stop();
    if (task_.timer) services_.scheduler.cancel(task_.timer);
    task_.work.cancel();
}

} // namespace kivo
